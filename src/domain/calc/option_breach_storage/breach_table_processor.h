#pragma once
// The workbook of one violation table: its rows joined with the situations of the run, one pivot per
// type of situation, each numbered as a table of the option's appendix, the data sheets hidden.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"
#include "domain/calc/option_breach_storage/pivot_breach.h"

namespace velto {

class FramePivotCreator;
class LoadDataCalc;
class PivotCreator;
namespace notes {
class AppendixBase;
}

// Hides every sheet whose name does not begin with "Сводная_"; a failure is logged, the workbook kept.
void hide_data_tables(const std::filesystem::path& path_xl);

// The distinct types of situation of the column, in TYPE_SRS_ORDER, then the others by first appearance.
std::vector<std::string> ordered_types_srs(const DataTable& data, const ColumnKey& column);

class BreachTableProcessor {
 public:
  // `run_folder` receives the workbooks.
  explicit BreachTableProcessor(std::shared_ptr<PivotCreator> pivot_creator, std::filesystem::path run_folder);

  // The workbook of one violation table; returns its path.
  std::filesystem::path process(const std::string& name_table, const DataTable& data_table, LoadDataCalc& ldb,
                                PivotMethod pivot_method, bool save_source_data, notes::AppendixBase& appendix);

 private:
  FramePivotCreator& frame_creator();

  std::shared_ptr<PivotCreator> pivot_creator_;
  std::shared_ptr<FramePivotCreator> frame_creator_;  // shared: the type is incomplete here
  std::filesystem::path run_folder_;
  ManagerPivotBreach layouts_;
};

}  // namespace velto
