#pragma once
// What both options of the panel "Расчёты в табличном виде" share: the panel's name and the kinds
// of table it asks for.

#include <string>
#include <string_view>
#include <vector>

#include "application/task/data_panel.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/calc_tables.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

struct ManagementFillTable {
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::CD_TABLES);

  // The panel's switch of a kind (its key in KeyPanelCD), its default when the key is missing.
  static bool kind_chosen(const DataPanel& panel, NameTableCD tag);
  // The tags to gather, in the kind order I, U, S, SECTION: the chosen ones, and SECTION also when
  // the section flows go into the other tables.
  static std::vector<std::string> tags_to_gather(const DataPanel& panel);
};

}  // namespace velto
