#pragma once
// The panels of the edit module alone: comparison of the models of a run and the printout of a table.

#include <string>
#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// "Сравнение РМ": counts and field values per model into the work database, workbooks at the end.
class GoCompareRM final : public NamedGoTask<GoCompareRM, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelEdit::COMPARE_RM);
  static constexpr std::string_view CLASS_NAME = "GoCompareRM";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

// "Вывод данных из таблицы РМ": the selected rows of one table per model, one workbook at the end.
class GoGetTable final : public NamedGoTask<GoGetTable, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelEdit::GET_TABLE);
  static constexpr std::string_view CLASS_NAME = "GoGetTable";
  using NamedGoTask::NamedGoTask;

  // "Print_{n}_{table}", at most 31 characters.
  std::string get_name_table() const;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

}  // namespace velto
