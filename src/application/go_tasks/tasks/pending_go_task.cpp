#include "application/go_tasks/tasks/pending_go_task.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto {
namespace {

// A stand-in of a model panel: every step fails.
class PendingModelTask final : public CommonGoTask {
 public:
  PendingModelTask(BasePanelKwargs kwargs, std::string_view name, std::string_view class_name)
      : CommonGoTask(std::move(kwargs)), name_(name), class_name_(class_name) {}
  std::string_view name() const override { return name_; }
  std::string_view class_name() const override { return class_name_; }
  // This step comes before the model processes, so the run fails before any model is worked on.
  void prepare_before_processes() override { throw_task_not_built(name_, class_name_); }

 protected:
  // No return value is needed, since throw_task_not_built is [[noreturn]].
  bool _loc_run(rastr::RastrModel&, IExchange&) override { throw_task_not_built(name_, class_name_); }
  void _loc_end_all_process(const DataPanel&) override { throw_task_not_built(name_, class_name_); }

 private:
  // Views, not copies: the text behind them must outlive the task.
  std::string_view name_;
  std::string_view class_name_;
};

// A stand-in of a panel of the `other` module: every step fails.
class PendingNotModelTask final : public GoBaseNotModel {
 public:
  PendingNotModelTask(BasePanelKwargs kwargs, std::string_view name, std::string_view class_name)
      : GoBaseNotModel(std::move(kwargs)), name_(name), class_name_(class_name) {}
  std::string_view name() const override { return name_; }
  std::string_view class_name() const override { return class_name_; }
  void prepare_before_processes() override { throw_task_not_built(name_, class_name_); }
  bool run_not_model() override { throw_task_not_built(name_, class_name_); }

 private:
  std::string_view name_;
  std::string_view class_name_;
};

}  // namespace

void throw_task_not_built(std::string_view name, std::string_view class_name) {
  throw NotImplementedError(
      fmt::format("Панель «{}» пока не выполняется этой версией программы (задача {})", name, class_name));
}

GoTaskClass pending_go_task_class(std::string_view name, std::string_view class_name, GoTaskKind kind) {
  GoTaskClass cls{name, class_name, kind, {}};
  if (kind == GoTaskKind::model) {
    // The lambda copies the views but not their characters, so the caller's name and class name
    // must stay valid as long as the record can make tasks.
    cls.make = [name, class_name](BasePanelKwargs kwargs) -> std::unique_ptr<BaseGoTask> {
      return std::make_unique<PendingModelTask>(std::move(kwargs), name, class_name);
    };
  } else {
    cls.make = [name, class_name](BasePanelKwargs kwargs) -> std::unique_ptr<BaseGoTask> {
      return std::make_unique<PendingNotModelTask>(std::move(kwargs), name, class_name);
    };
  }
  return cls;
}

}  // namespace velto
