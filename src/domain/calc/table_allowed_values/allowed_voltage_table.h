#pragma once
// The sheet "Таблица U" of "Контролируемые элементы.xlsx": allowed voltages by network voltage class,
// followed by the controlled nodes whose values depart from their class. Each model process stores
// its nodes in "AllowedVoltages"; the end of the run adds the sheet to the workbook of the currents.

#include <string_view>

namespace velto {
namespace rastr {
class RastrModelGOST;
}

class AllowedVoltageTable {
 public:
  static constexpr std::string_view SHEET_NAME_U = "Таблица U";

  static void collect_from_rm(rastr::RastrModelGOST& rm);
  // Opens the workbook (or creates it), replaces the sheet "Таблица U" and saves.
  static void export_to_excel();
};

}  // namespace velto
