#pragma once
// The contingency engine of calc and static as the runners' steps: violation switches, voltage
// limits, the outage strategies of every panel with the model's result options, and the end of run.

#include "application/modules/disables_steps.h"

namespace velto {

class CalcDisablesSteps final : public IDisablesSteps {
 public:
  void set_breach_settings() override;
  void voltage_fix_frame(rastr::RastrModelGOST& rm) override;
  void collect_allowed_values(rastr::RastrModelGOST& rm, ManagerGoTask& manager) override;
  void collect_balance_power(rastr::RastrModelGOST& rm, ManagerGoTask& manager) override;
  void run_outages(rastr::RastrModelGOST& rm, ManagerGoTask& manager, const TaskAll& task,
                   SaveInfo& info_save) override;
  void end_main_process(ManagerGoTask& manager) override;
  std::string filter_info() override;
};

// Installs CalcDisablesSteps for the runners of this process.
void install_calc_disables_steps();

}  // namespace velto
