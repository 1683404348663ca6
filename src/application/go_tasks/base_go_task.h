#pragma once
// The protocol of panel tasks: the object that carries out one panel of a task. Model-module panels
// derive from CommonGoTask and work on one model at a time inside the model processes of a run;
// panels of the `other` module derive from GoBaseNotModel and work without a model.
//
// A runner makes a fresh object for every step, so nothing set on an object in one step reaches
// another step or process; what a preparation step hands on goes to a file or the work database.
//
// Calling order of a model-module run:
//   main process:  prepare_before_processes()                      every enabled panel, task order
//   model process: need_load_rm(), run(rm, exchange)                until a run answers false
//                  end_process()                                    every task whose run answered true
//   main process:  end_all_process(data_panel)                      every enabled panel, task order
// Errors of run, end_process and end_all_process come back wrapped with the panel's display name;
// a stop request is no error: run answers false.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "application/task/data_panel.h"
#include "application/task/task_all.h"
#include "core/text/parameter_text.h"

namespace velto {

class IExchange;
namespace rastr {
class RastrModel;
}

// What every panel task is made from: its panel and the whole task of the run.
struct BasePanelKwargs {
  DataPanel data_panel;
  std::shared_ptr<const TaskAll> task_all;

  // ValidationError when the task is missing.
  BasePanelKwargs(DataPanel data_panel, std::shared_ptr<const TaskAll> task_all);
};

// Parameter text read into key/value pairs.
using ParameterMap = text::ParameterMap;

class BaseGoTask {
 public:
  explicit BaseGoTask(BasePanelKwargs kwargs);
  virtual ~BaseGoTask() = default;
  BaseGoTask(const BaseGoTask&) = delete;
  BaseGoTask& operator=(const BaseGoTask&) = delete;

  // The panel display name that binds the class to its panel; the root has "Имя панели не определено".
  virtual std::string_view name() const;
  // The class name as shown in logs ("GoSaveRM").
  virtual std::string_view class_name() const { return "BaseGoTask"; }

  const DataPanel& data_panel() const { return data_panel_; }
  DataPanel& data_panel() { return data_panel_; }
  const TaskAll& task_all() const { return *task_all_; }
  const std::shared_ptr<const TaskAll>& shared_task_all() const { return task_all_; }

  // Runs once in the main process before any model process (or any run_not_model); nothing by
  // default. An error stops the run before any model is touched.
  virtual void prepare_before_processes() {}

  // "GoTask: {display name}".
  std::string to_string() const;

  // A multi-line parameter text: each line cut at its first "#" and trimmed, empty lines skipped, the
  // rest read by get_dict_parameters; a key on a later line overrides an earlier one.
  static ParameterMap get_dict_from_txt(std::string_view text);
  // "setsel=sel; na = 2" → {setsel: sel, na: 2}: every blank removed, pieces split at ";", pieces
  // without "=" skipped, each split at its first "=".
  static ParameterMap get_dict_parameters(std::string_view text);

 private:
  DataPanel data_panel_;
  std::shared_ptr<const TaskAll> task_all_;
};

// A panel task of the model modules (calc, edit, static, tkz).
class CommonGoTask : public BaseGoTask {
 public:
  using BaseGoTask::BaseGoTask;

  // Whether the runner loads the model file before run (once per model); true by default.
  virtual bool need_load_rm() { return true; }

  // The panel's work on the model: false when a stop is requested (before or after the work), else
  // the answer of _loc_run; true lets the chain go on. Errors of _loc_run come back as
  // RuntimeError "Панель [{name}]. [{e}]" with the cause chained.
  virtual bool run(rastr::RastrModel& rm, IExchange& exchange);

  // Per-model closing work; errors come back as "Панель [{name}] при завершении процесса. [{e}]".
  void end_process();
  // End-of-run work in the main process; errors come back as
  // "Ошибка панели [{name}] при завершении главного процесса. [{e}]".
  void end_all_process(const DataPanel& data_panel);

 protected:
  virtual bool _loc_run(rastr::RastrModel& rm, IExchange& exchange);
  virtual void _loc_end_process() {}
  virtual void _loc_end_all_process(const DataPanel& data_panel);
};

// A panel task of the `other` module: its whole work without a model.
class GoBaseNotModel : public BaseGoTask {
 public:
  using BaseGoTask::BaseGoTask;

  // True for success, false fails the run; errors reach the run unwrapped.
  virtual bool run_not_model() = 0;
};

// Gives a task class its display name and class name from Derived::NAME and Derived::CLASS_NAME:
//   class GoSaveRM final : public NamedGoTask<GoSaveRM, CommonGoTask> { ... };
template <class Derived, class Base>
class NamedGoTask : public Base {
 public:
  using Base::Base;
  std::string_view name() const override { return Derived::NAME; }
  std::string_view class_name() const override { return Derived::CLASS_NAME; }
};

}  // namespace velto
