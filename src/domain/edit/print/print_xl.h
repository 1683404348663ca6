#pragma once
// Printout of one package table over the models of a run: each model process stores the selected
// rows in the work database; at the end they go into "Данных из таблицы {name}.xlsx" with a pivot
// that sets the models side by side.

#include <filesystem>
#include <optional>
#include <string>

#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto {

// What a printout panel stores (KeysPrintTable).
struct PrintTableTask {
  std::string name_table;
  std::string parameters;
  std::string choice;
  std::string pivot_rows;
  std::string pivot_columns;
  std::string pivot_data;
};

class PrintXL {
 public:
  PrintXL() = delete;

  // The selected rows of the model with its key fields and rm_id; nothing when no row is selected.
  // "Не загружен файл *.sch для вывода таблиц в Excel" for sections without their file.
  static std::optional<DataTable> return_val(const PrintTableTask& task, rastr::RastrModel& rm);
  // The stored rows joined with the model table, with `dpop` when it can be computed, and the pivot.
  // Nothing but an error line in the log when no row was stored.
  static void save_to_xl(const std::filesystem::path& path_xl, const std::string& name_table,
                         const PrintTableTask& task);
  // `dpop` = value (psech, pop or pp) − limit (pmax or set_pop, the first one that holds a non-zero
  // value) on rows with a non-zero limit.
  static void add_column_difference_p(DataTable& data);
  static PivotTaskConfig create_task_for_pivot(const PrintTableTask& task, const DataTable& data,
                                               const std::string& name_table);
};

}  // namespace velto
