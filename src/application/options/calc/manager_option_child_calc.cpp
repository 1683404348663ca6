#include "application/options/calc/manager_option_child_calc.h"

#include "application/go_tasks/tasks/pending_go_task.h"
#include "application/options/calc/breach_storage_child.h"
#include "application/options/calc/drawings_child.h"
#include "application/options/calc/save_i_child.h"
#include "application/task/keys_task_panel.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

// An option whose own part is not in this build: an enabled panel of it fails the model.
template <NamePanelOptionsCalc Panel>
class PendingChildOption final : public OptionCommonChildProcess {
 public:
  static constexpr std::string_view NAME = enum_value(Panel);
  explicit PendingChildOption(ChildProcessOptionKwargs kwargs, std::string_view class_name)
      : OptionCommonChildProcess(std::move(kwargs)), class_name_(class_name) {
    if (panel_enabled()) throw_task_not_built(NAME, class_name_);
  }
  std::string_view name() const override { return NAME; }
  std::string_view class_name() const override { return class_name_; }

 private:
  std::string_view class_name_;
};

template <NamePanelOptionsCalc Panel>
ChildProcessOptionClass pending_class(std::string_view class_name) {
  return {PendingChildOption<Panel>::NAME, class_name,
          [class_name](ChildProcessOptionKwargs kwargs) -> std::unique_ptr<OptionCommonChildProcess> {
            return std::make_unique<PendingChildOption<Panel>>(std::move(kwargs), class_name);
          }};
}

std::vector<ChildProcessOptionClass> child_classes() {
  return {option_class<DrawingsChildProcess>(),
          option_class<SaveIChildProcess>(),
          option_class<BreachStorageChildProcess>(),
          pending_class<NamePanelOptionsCalc::CD_TABLES>("ManagementFillTableChildProcess")};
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
  for (const auto& option : set_options_)
    if (dynamic_cast<const BreachStorageChildProcess*>(option.get())) return;
  ChildProcessOptionKwargs stub = kwargs;
  stub.data_panel = stub_panel();
  set_options_.push_back(std::make_unique<BreachStorageChildProcess>(std::move(stub)));
}

bool ManagerOptionChildProcessCalc::_should_execute(const OptionCommonChildProcess& option) const {
  return dynamic_cast<const BreachStorageChildProcess*>(&option) != nullptr || option.panel_enabled();
}

}  // namespace velto
