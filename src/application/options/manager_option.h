#pragma once
// Option managers: for one part of a run, one option object for each of the manager's option
// classes whose panel ran in that part, called together. The order of the classes is the order of
// execution, not the order of the panels in the task.
//
//   ManagerOptionChildProcess manager(kwargs, {option_class<SaveIChildProcess>(), ...});
//   manager.all_for_control(rm, ctx);

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "application/options/option_common.h"

namespace velto {

// An option class as a manager lists it.
template <class Option, class Kwargs>
struct OptionClass {
  std::string_view name;        // the display name of its panel
  std::string_view class_name;  // "SaveIChildProcess"
  std::function<std::unique_ptr<Option>(Kwargs)> make;
};

using ChildProcessOptionClass = OptionClass<OptionCommonChildProcess, ChildProcessOptionKwargs>;
using EndMainProcessOptionClass = OptionClass<OptionCommonEndMainProcess, EndMainProcessOptionKwargs>;

// The class record of an option class with static NAME and CLASS_NAME.
template <class Option>
auto option_class() {
  if constexpr (std::is_base_of_v<OptionCommonChildProcess, Option>) {
    return ChildProcessOptionClass{Option::NAME, Option::CLASS_NAME,
                                   [](ChildProcessOptionKwargs kwargs) -> std::unique_ptr<OptionCommonChildProcess> {
                                     return std::make_unique<Option>(std::move(kwargs));
                                   }};
  } else {
    static_assert(std::is_base_of_v<OptionCommonEndMainProcess, Option>);
    return EndMainProcessOptionClass{
        Option::NAME, Option::CLASS_NAME,
        [](EndMainProcessOptionKwargs kwargs) -> std::unique_ptr<OptionCommonEndMainProcess> {
          return std::make_unique<Option>(std::move(kwargs));
        }};
  }
}

namespace option_detail {
// Logs "Опции: [A,B]." and answers "Опции: [A,B]".
std::string log_options(const std::vector<std::string_view>& class_names);
}  // namespace option_detail

template <class Option, class Kwargs>
class ManagerOption {
 public:
  using Class = OptionClass<Option, Kwargs>;

  // For each class in order: the latest panel task of its name in kwargs.KEY_MANAGER, if any, gives
  // the option's panel; classes without one are skipped.
  ManagerOption(const Kwargs& kwargs, std::vector<Class> all_class_options);
  virtual ~ManagerOption() = default;

  const std::vector<Class>& all_class_options() const { return _ALL_CLASS_OPTIONS; }
  const std::vector<std::unique_ptr<Option>>& set_options() const { return set_options_; }
  // "Опции: [A,B]".
  const std::string& to_string() const { return text_; }

 protected:
  std::vector<Class> _ALL_CLASS_OPTIONS;
  std::vector<std::unique_ptr<Option>> set_options_;
  std::string text_;
};

class ManagerOptionChildProcess : public ManagerOption<OptionCommonChildProcess, ChildProcessOptionKwargs> {
 public:
  using ManagerOption::ManagerOption;

  // Each calls the same-named operation of every option for which _should_execute holds, in order.
  void save_all_result_process(rastr::RastrModelGOST& rm);
  void all_for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx);
  void for_action(const ChildProcessActionContext& ctx);

 protected:
  // True when the option's panel is not switched off.
  virtual bool _should_execute(const OptionCommonChildProcess& option) const { return option.panel_enabled(); }
};

class ManagerOptionEndMainProcess : public ManagerOption<OptionCommonEndMainProcess, EndMainProcessOptionKwargs> {
 public:
  using ManagerOption::ManagerOption;

  // save_result_processes of every option whose panel is not switched off, in order.
  virtual void all_save_result_processes(EndMainProcessContext& ctx);
};

extern template class ManagerOption<OptionCommonChildProcess, ChildProcessOptionKwargs>;
extern template class ManagerOption<OptionCommonEndMainProcess, EndMainProcessOptionKwargs>;

}  // namespace velto
