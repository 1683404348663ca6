#pragma once
// The panel task "БРМ": per model the reactive power balance and the voltage extremes of the selected
// grid stored in the work database; after all models the workbook "Таблицы БРМ.xlsx".

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class GoBRM final : public NamedGoTask<GoBRM, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::BRM);
  static constexpr std::string_view CLASS_NAME = "GoBRM";
  static constexpr std::string_view WORKBOOK_NAME = "Таблицы БРМ.xlsx";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

}  // namespace velto
