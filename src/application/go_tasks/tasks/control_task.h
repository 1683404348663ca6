#pragma once
// The panel task "Контролируемые элементы": marks the controlled nodes and branches of every model in
// all_control, which the violation search reads.

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::rastr {
class RastrModelGOST;
}

namespace velto {

class GoControl final : public NamedGoTask<GoControl, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelControlCalc::CONTROL);
  static constexpr std::string_view CLASS_NAME = "GoControl";
  using NamedGoTask::NamedGoTask;

  // The allowed-values tables of the controlled elements, when the panel asks for them.
  void collect_allowed_values(rastr::RastrModelGOST& rm);
  bool has_table_allowed_values() const;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

}  // namespace velto
