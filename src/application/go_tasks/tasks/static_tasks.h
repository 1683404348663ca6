#pragma once
// "Параметры расчета" of the static module: the amplitude of irregular fluctuations and the number
// of the loaded section, set on the model before the outage engine runs.

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class GoParametersStatic final : public NamedGoTask<GoParametersStatic, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelStatic::PARAMETERS);
  static constexpr std::string_view CLASS_NAME = "GoParametersStatic";
  using NamedGoTask::NamedGoTask;

 protected:
  // TypeError for a model that is not a static-stability model.
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

}  // namespace velto
