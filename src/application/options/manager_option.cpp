/*
 * Creates the options of a manager from the task's panels and passes each operation on to them in
 * class order. The constructor fills set_options_ once; the later calls only walk it, and the
 * switch of an option is asked anew on every call.
 */
#include "application/options/manager_option.h"

#include "application/go_tasks/manager_go_task.h"
#include "core/log/log.h"
#include "core/text/strings.h"

namespace velto {

namespace option_detail {

std::string log_options(const std::vector<std::string_view>& class_names) {
  static const auto logger = log::get("velto.application.options");
  std::string text = "Опции: [" + text::join(class_names, ",") + "]";
  VLOG_INFO(logger, "{}.", text);
  return text;
}

}  // namespace option_detail

template <class Option, class Kwargs>
ManagerOption<Option, Kwargs>::ManagerOption(const Kwargs& kwargs, std::vector<Class> all_class_options)
    : _ALL_CLASS_OPTIONS(std::move(all_class_options)) {
  // The arguments are validated before the loop uses KEY_MANAGER.
  kwargs.validate();
  std::vector<std::string_view> made;
  for (const Class& cls : _ALL_CLASS_OPTIONS) {
    const BaseGoTask* task = kwargs.KEY_MANAGER->get_go_obj(cls.name);
    if (!task) continue;
    // Each option gets its own copy of the arguments, so a panel set for one does not reach the
    // next.
    Kwargs option_kwargs = kwargs;
    option_kwargs.data_panel = task->data_panel();
    set_options_.push_back(cls.make(std::move(option_kwargs)));
    made.push_back(cls.class_name);
  }
  text_ = option_detail::log_options(made);
}

// The constructor's body is visible only in this source, so another pair of types needs its
// instantiation here.
template class ManagerOption<OptionCommonChildProcess, ChildProcessOptionKwargs>;
template class ManagerOption<OptionCommonEndMainProcess, EndMainProcessOptionKwargs>;

void ManagerOptionChildProcess::save_all_result_process(rastr::RastrModelGOST& rm) {
  for (const auto& option : set_options_)
    if (_should_execute(*option)) option->save_result_process(rm);
}

void ManagerOptionChildProcess::all_for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx) {
  // _should_execute is virtual, so a derived manager can let an option run with its panel off.
  for (const auto& option : set_options_)
    if (_should_execute(*option)) option->for_control(rm, ctx);
}

void ManagerOptionChildProcess::for_action(const ChildProcessActionContext& ctx) {
  for (const auto& option : set_options_)
    if (_should_execute(*option)) option->for_action(ctx);
}

// A single pass without stages or stop checks; the calc manager overrides it with its staged
// pipeline.
void ManagerOptionEndMainProcess::all_save_result_processes(EndMainProcessContext& ctx) {
  for (const auto& option : set_options_)
    if (option->panel_enabled()) option->save_result_processes(ctx);
}

}  // namespace velto
