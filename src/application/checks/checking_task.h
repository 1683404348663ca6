#pragma once
// The pre-run checks of a task, run on the GUI thread before the worker thread starts. Soft
// findings ask "Все равно продолжить выполнение?" (No stops the start), hard ones show an alert;
// the user is reached only through the shared dialogs. A mark without a checker (static) passes.

#include <map>
#include <memory>
#include <string>

#include "application/checks/checked_task.h"

namespace velto {

class TaskAll;

inline constexpr const char* TITLE_CHECK_TASK = "Ошибка в задании";

class BaseCheckingTask {
 public:
  virtual ~BaseCheckingTask() = default;
  virtual std::string mark() const = 0;

  // The common check, then, when it passed, run_check_other.
  bool run_check(const CheckedTask& task) const;
  // A task without any panel (disabled ones count) asks whether to run anyway.
  static bool run_check_common(const CheckedTask& task);

 protected:
  virtual bool run_check_other(const CheckedTask&) const { return true; }
};

class CheckingTaskOther final : public BaseCheckingTask {
 public:
  std::string mark() const override { return "other"; }
  // An enabled "Создать PDF" that merges without the merged file's path: refused with an alert.
  static bool merge_has_save_path(const CheckedTask& task);

 protected:
  bool run_check_other(const CheckedTask& task) const override { return merge_has_save_path(task); }
};

// The model modules: the source, the module's own checks, then the content of every enabled panel.
class CheckingTask : public BaseCheckingTask {
 public:
  static bool check_source(const CheckedTask& task);
  static bool check_panels(const CheckedTask& task);

 protected:
  bool run_check_other(const CheckedTask& task) const override;
  virtual bool check_loc(const CheckedTask&) const { return true; }
};

class CheckingTaskEdit final : public CheckingTask {
 public:
  std::string mark() const override { return "edit"; }
};

class CheckingTaskTKZ final : public CheckingTask {
 public:
  std::string mark() const override { return "tkz"; }

 protected:
  bool check_loc(const CheckedTask& task) const override;
};

class CheckingTaskCalc final : public CheckingTask {
 public:
  std::string mark() const override { return "calc"; }
  // Some enabled "Контролируемые элементы" asks for the table of allowed values.
  static bool has_table_allowed_values(const CheckedTask& task);

 protected:
  bool check_loc(const CheckedTask& task) const override;
};

// The task checkers by mark.
const std::map<std::string, std::shared_ptr<const BaseCheckingTask>>& ALL_CHECK_CLASS();

// True lets the run start.
bool checking_task_all(const TaskAll& task_all);
bool checking_task_all(const CheckedTask& task);

}  // namespace velto
