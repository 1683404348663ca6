#pragma once
// Reading the stored values of a panel the way the model tasks need them.

#include <string>
#include <string_view>

#include "application/task/data_panel.h"

namespace velto {

// The stored text of the key; a number as its text form; empty when missing or null.
std::string panel_text(const DataPanel& panel, std::string_view key);

}  // namespace velto
