#pragma once
// "Распознать граф РМ": the network data downloaded once in the main process, then in each model
// process the objects of the model recognised, written into the loaded model and counted in the
// final messages. The model file is not saved by this panel.

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class GoNetworkStructure final : public NamedGoTask<GoNetworkStructure, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::NETWORK_STRUCTURE);
  static constexpr std::string_view CLASS_NAME = "GoNetworkStructure";
  using NamedGoTask::NamedGoTask;

  void prepare_before_processes() override;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_process() override;
  void _loc_end_all_process(const DataPanel&) override {}
};

}  // namespace velto
