#pragma once
// The only reader of the user's equipment workbook: the chosen sheets prepared either for binding rows to
// model nodes or for the check against short-circuit currents.

#include <string>
#include <utility>
#include <vector>

#include "core/table/data_table.h"

namespace velto::tkz {

using EquipmentSheets = std::vector<std::pair<std::string, DataTable>>;

class EquipmentDataLoader {
 public:
  EquipmentDataLoader() = delete;

  // The active rows of every chosen sheet as read; "Лист {sheet} книги {path} пуст." for an empty one.
  static EquipmentSheets read_active_sheets(const std::string& path_xl, const std::string& sheets);
  // Sheet by sheet in pattern order: ny, place and Uном. added where missing, only equipment and binding
  // columns kept. ValueError when a sheet has no "name" column.
  static EquipmentSheets load_for_bind_rm(const std::string& path_xl, const std::string& sheets);
  // Sheet by sheet: only rows whose ny is a whole number (as integers) and only equipment columns.
  // ValueError when a sheet has no "ny" column.
  static EquipmentSheets load_for_calc(const std::string& path_xl, const std::string& sheets);
};

}  // namespace velto::tkz
