#pragma once
// What the runners of calc and static ask of the subsystems that calculate the outage situations
// and their results: the contingency engine with its result options, the power balances and the
// parameter checks of the model. Those subsystems install their implementation at start; until then
// each step fails with a Russian message naming what is missing, so a run never ends as a success
// without its calculation.

#include <memory>
#include <string>

namespace velto {

class ManagerGoTask;
class SaveInfo;
class TaskAll;
namespace rastr {
class RastrModelGOST;
}

class IDisablesSteps {
 public:
  virtual ~IDisablesSteps() = default;

  // The violation kinds to search, from the user settings of the calc section.
  virtual void set_breach_settings() = 0;
  // The empty voltage limits of the nodes filled.
  virtual void voltage_fix_frame(rastr::RastrModelGOST& rm) = 0;
  // The allowed values of the controlled elements, when the manager holds that task.
  virtual void collect_allowed_values(rastr::RastrModelGOST& rm, ManagerGoTask& manager) = 0;
  // The model's power balance, when an enabled "БМ" asks for it from the model.
  virtual void collect_balance_power(rastr::RastrModelGOST& rm, ManagerGoTask& manager) = 0;
  // Every outage panel of the manager calculated on the model with the child options, and their
  // results saved (the automation read once, the rows added to the row store).
  virtual void run_outages(rastr::RastrModelGOST& rm, ManagerGoTask& manager, const TaskAll& task,
                           SaveInfo& info_save) = 0;
  // The end-of-run pipeline of drawings, numbering, tables and the explanatory note.
  virtual void end_main_process(ManagerGoTask& manager) = 0;
  // The stored totals of the combination filter, added to the end text.
  virtual std::string filter_info() = 0;
};

namespace disables_steps {
// Installs the steps (null puts back the refusing ones).
void install(std::shared_ptr<IDisablesSteps> steps);
// The installed steps; never null.
std::shared_ptr<IDisablesSteps> installed();
}  // namespace disables_steps

}  // namespace velto
