#pragma once
// Panel tasks of the result panels of calc and static. Their run answers true at once (no stop check,
// no work in the chain): the results are written by the options bound to the same panels.

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class ResultCalc : public CommonGoTask {
 public:
  using CommonGoTask::CommonGoTask;
  bool run(rastr::RastrModel& /*rm*/, IExchange& /*exchange*/) override { return true; }
};

class ResultStatic : public CommonGoTask {
 public:
  using CommonGoTask::CommonGoTask;
  bool run(rastr::RastrModel& /*rm*/, IExchange& /*exchange*/) override { return true; }

 protected:
  // The loadings are not stored, so the card writes no table: the run's final messages say so and
  // where the permissible flows are.
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

// A result task class `Class` derived from `Base`, bound to the panel `display_name`.
#define VELTO_RESULT_TASK(Class, Base, display_name)                     \
  class Class final : public NamedGoTask<Class, Base> {                  \
   public:                                                               \
    static constexpr std::string_view NAME = enum_value(display_name);   \
    static constexpr std::string_view CLASS_NAME = #Class;               \
    using NamedGoTask::NamedGoTask;                                      \
  }

VELTO_RESULT_TASK(ResultPivotOverload, ResultCalc, NamePanelOptionsCalc::PIVOT_VIOLATION);
VELTO_RESULT_TASK(ResultPivotControl, ResultCalc, NamePanelOptionsCalc::PIVOT_CONTROL);
VELTO_RESULT_TASK(ResultCD, ResultCalc, NamePanelOptionsCalc::CD_TABLES);
VELTO_RESULT_TASK(ResultDrawings, ResultCalc, NamePanelOptionsCalc::RG2_DRAWINGS);
VELTO_RESULT_TASK(ResultExplanatoryNote, ResultCalc, NamePanelOptionsCalc::EXPLANATORY_NOTE);
VELTO_RESULT_TASK(ResultTablesStatic, ResultStatic, NamePanelOptionsStatic::STATIC_TABLES);

#undef VELTO_RESULT_TASK

}  // namespace velto
