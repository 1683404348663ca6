#pragma once
// The PanelType of a card class: its declarations and the factory that makes a card of it.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "presentation/wx/wx_mixin/panel_task/panel_type.h"

namespace velto::gui {

template <class Card>
PanelType card_type(const char* class_name, std::string_view name, std::initializer_list<const char*> marks,
                    PanelCategory category, int sort_order = 100) {
  PanelType type;
  type.class_name = class_name;
  type.name = std::string(name);
  for (const char* mark : marks) type.marks.emplace_back(mark);
  type.categories = {category};
  type.sort_order = sort_order;
  type.create = [](const PanelType& own, WorkspaceHost* host) { return std::make_unique<Card>(own, host); };
  return type;
}

}  // namespace velto::gui
