#pragma once
// Result options: writers bound to a panel by its display name that the runners call at fixed points
// of a run, rather than panel tasks in the chain. Options of the model processes run after each
// situation, after each corrective action and at the end of the model; options of the main process
// run once at the end of the run.

#include <optional>
#include <string>
#include <string_view>

#include "application/options/option_records.h"
#include "core/error/velto_error.h"
#include "infrastructure/concurrency/stop_requested.h"

namespace velto {

// A stop asked for while the end-of-run options run; the runner turns it into a stopped run.
VELTO_DECLARE_USER_ERROR(MainProcessStopRequestedError, StopRequestedError, "Выполнение прервано пользователем.");

class OptionCommon {
 public:
  explicit OptionCommon(std::optional<DataPanel> data_panel) : data_panel_(std::move(data_panel)) {}
  virtual ~OptionCommon() = default;
  OptionCommon(const OptionCommon&) = delete;
  OptionCommon& operator=(const OptionCommon&) = delete;

  // The display name of the panel that switches the option on (empty in the root).
  virtual std::string_view name() const { return {}; }
  virtual std::string_view class_name() const { return "OptionCommon"; }

  const std::optional<DataPanel>& data_panel() const { return data_panel_; }
  // Whether the option's panel is present and not switched off.
  bool panel_enabled() const { return data_panel_ && !data_panel_->disable(); }

  // "{name}: {panel}"; the short form is the name.
  std::string to_string() const;
  std::string short_string() const { return std::string(name()); }

 private:
  std::optional<DataPanel> data_panel_;
};

class OptionCommonChildProcess : public OptionCommon {
 public:
  explicit OptionCommonChildProcess(ChildProcessOptionKwargs kwargs);
  const ChildProcessOptionKwargs& kwargs() const { return kwargs_; }

  // In slot order; nothing by default.
  virtual void for_action(const ChildProcessActionContext& /*ctx*/) {}
  virtual void for_control(rastr::RastrModelGOST& /*rm*/, const ChildProcessControlContext& /*ctx*/) {}
  virtual void save_result_process(rastr::RastrModelGOST& /*rm*/) {}

 private:
  ChildProcessOptionKwargs kwargs_;
};

class OptionCommonEndMainProcess : public OptionCommon {
 public:
  explicit OptionCommonEndMainProcess(EndMainProcessOptionKwargs kwargs);
  const EndMainProcessOptionKwargs& kwargs() const { return kwargs_; }

  // In slot order; nothing by default.
  virtual void prepare_drawings(EndMainProcessContext& /*ctx*/) {}
  virtual void save_result_processes(EndMainProcessContext& /*ctx*/) {}

 private:
  EndMainProcessOptionKwargs kwargs_;
};

// Gives an option class its display name and class name from Derived::NAME and Derived::CLASS_NAME.
template <class Derived, class Base>
class NamedOption : public Base {
 public:
  using Base::Base;
  std::string_view name() const override { return Derived::NAME; }
  std::string_view class_name() const override { return Derived::CLASS_NAME; }
};

}  // namespace velto
