#pragma once
// The result options of one model process of calc and static, in their fixed order; the violation
// store always runs, with a stub panel when the task has none of its own.

#include "application/options/manager_option.h"

namespace velto {

class ManagerOptionChildProcessCalc final : public ManagerOptionChildProcess {
 public:
  explicit ManagerOptionChildProcessCalc(const ChildProcessOptionKwargs& kwargs);

  // The stub panel's name.
  static constexpr std::string_view STUB_PANEL = "0 BreachStorage (auto)";

 protected:
  bool _should_execute(const OptionCommonChildProcess& option) const override;
};

}  // namespace velto
