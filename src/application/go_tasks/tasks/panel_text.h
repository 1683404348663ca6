#pragma once
// Reading the stored values of a panel the way the model tasks need them.

#include <string>
#include <string_view>

#include "application/task/data_panel.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

// The stored text of the key; a number as its text form; empty when missing or null.
std::string panel_text(const DataPanel& panel, std::string_view key);

// The stored text of the key; empty when missing or not a text.
std::string stored_text(const DataPanel& panel, std::string_view key);
// The same without surrounding blanks.
std::string stripped_text(const DataPanel& panel, std::string_view key);

// The stored text of the key, else the field's default.
std::string text_or_default(const DataPanel& panel, std::string_view key, const PanelField& field);
// The stored switch of the key, else the field's default.
bool switch_or_default(const DataPanel& panel, std::string_view key, const PanelField& field);

template <class Key>
std::string text_of(const DataPanel& panel, Key key) {
  return text_or_default(panel, enum_name(key), enum_value(key));
}

template <class Key>
bool switch_of(const DataPanel& panel, Key key) {
  return switch_or_default(panel, enum_name(key), enum_value(key));
}

}  // namespace velto
