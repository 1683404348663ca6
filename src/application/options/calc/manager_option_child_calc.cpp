/*
 * Builds the base manager from four option classes, then makes sure that a
 * BreachStorageChildProcess is among the options and lets it run whatever its panel says. The
 * other options run only while their panel is enabled.
 */
#include "application/options/calc/manager_option_child_calc.h"

#include "application/options/calc/breach_storage_child.h"
#include "application/options/calc/drawings_child.h"
#include "application/options/calc/fill_table_child.h"
#include "application/options/calc/save_i_child.h"
#include "application/task/keys_task_panel.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

std::vector<ChildProcessOptionClass> child_classes() {
  return {option_class<DrawingsChildProcess>(),
          option_class<SaveIChildProcess>(),
          option_class<BreachStorageChildProcess>(),
          option_class<ManagementFillTableChildProcess>()};
}

DataPanel stub_panel() {
  return DataPanel(std::string(ManagerOptionChildProcessCalc::STUB_PANEL),
                   yaml::Node::mapping({{std::string(enum_name(KeysTaskPanel::DISABLE_PANEL)), false},
                                        {std::string(enum_name(KeysTaskPanel::SELECTION_PANEL)), ""},
                                        {std::string(enum_name(KeysTaskPanel::EXPLANATION_PANEL)), ""},
                                        {std::string(enum_name(KeysTaskPanel::VISIBILITY_PANEL)), true}}));
}

}  // namespace

ManagerOptionChildProcessCalc::ManagerOptionChildProcessCalc(const ChildProcessOptionKwargs& kwargs)
    : ManagerOptionChildProcess(kwargs, child_classes()) {
  // The base constructor has already filled set_options_ from the task's panels, so a store found
  // here keeps its own panel and no second one is added.
  for (const auto& option : set_options_)
    if (dynamic_cast<const BreachStorageChildProcess*>(option.get())) return;
  ChildProcessOptionKwargs stub = kwargs;
  stub.data_panel = stub_panel();
  // The added store goes to the end of the list and so runs after the table option, while a store
  // with its own panel runs before it.
  set_options_.push_back(std::make_unique<BreachStorageChildProcess>(std::move(stub)));
}

bool ManagerOptionChildProcessCalc::_should_execute(const OptionCommonChildProcess& option) const {
  return dynamic_cast<const BreachStorageChildProcess*>(&option) != nullptr || option.panel_enabled();
}

}  // namespace velto
