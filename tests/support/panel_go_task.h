#pragma once
// A panel task that stands for a panel of the chain: its key and values, named by its panel type,
// with nothing of its own to run. For the tests of what looks at the panels of a task.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "application/go_tasks/base_go_task.h"
#include "application/task/task_all.h"

namespace velto::test {

class PanelGoTask final : public CommonGoTask {
 public:
  PanelGoTask(std::string key, yaml::Node values)
      : CommonGoTask(BasePanelKwargs(DataPanel(std::move(key), std::move(values)), std::make_shared<const TaskAll>())),
        name_(data_panel().get_type_panel()) {}
  // A panel with no values but its switch.
  PanelGoTask(std::string key, bool disabled)
      : PanelGoTask(std::move(key), yaml::Node::mapping({{"DISABLE_PANEL", disabled}})) {}

  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace velto::test
