#pragma once
// Panel tasks of the outage panels: nothing happens in the chain; the runner's per-model step carries
// out the outages of every such panel it finds in the model's manager.

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class GoDisableComb final : public NamedGoTask<GoDisableComb, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelDisableCalc::COMB);
  static constexpr std::string_view CLASS_NAME = "GoDisableComb";
  using NamedGoTask::NamedGoTask;
};

class GoDisableExcel final : public NamedGoTask<GoDisableExcel, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelDisableCalc::XL);
  static constexpr std::string_view CLASS_NAME = "GoDisableExcel";
  using NamedGoTask::NamedGoTask;
};

}  // namespace velto
