#pragma once
// The panel task "БМ": before the models the SIPR balance at design temperatures with its workbook and
// result file; after them the sheet of powers read from the models.

#include "application/go_tasks/tasks/result_tasks.h"

namespace velto {

class ResultBM final : public NamedGoTask<ResultBM, ResultCalc> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::BM);
  static constexpr std::string_view CLASS_NAME = "ResultBM";
  using NamedGoTask::NamedGoTask;

  void prepare_before_processes() override;

 protected:
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

// The flags of the panel with their defaults: FROM_SIPR on, FROM_RM off.
bool bm_from_sipr(const DataPanel& panel);
bool bm_from_rm(const DataPanel& panel);

}  // namespace velto
