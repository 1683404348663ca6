/*
 * Gives the panel tasks their common frame: construction from a panel and its task, parsing of
 * parameter texts, and guarded calls of the steps a concrete task supplies. The run and both end
 * steps pass through one wrapper that adds the panel name to an error. A run also looks for a stop
 * request before and after its step.
 */
#include "application/go_tasks/base_go_task.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/error/velto_error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "infrastructure/concurrency/run_multiprocessing.h"

namespace velto {
namespace {

const auto& base_go_task_logger() {
  static const auto instance = log::get("velto.application.go_tasks");
  return instance;
}

// Runs `step`; an error comes back as a RuntimeError with `format` filled with the name and the
// cause's text, the cause chained.
template <class Step>
auto wrapped(std::string_view format, std::string_view name, Step&& step) {
  // The format takes the name first and the cause second: for name X and cause Y, "Панель [{}].
  // [{}]" becomes "Панель [X]. [Y]". It needs fmt::runtime because it arrives as a parameter and
  // cannot be checked at compile time.
  try {
    return step();
  } catch (...) {
    rethrow_as(RuntimeError(fmt::format(fmt::runtime(format), name, own_text(std::current_exception()))));
  }
}

}  // namespace

BasePanelKwargs::BasePanelKwargs(DataPanel panel, std::shared_ptr<const TaskAll> task)
    : data_panel(std::move(panel)), task_all(std::move(task)) {
  // Checked after the move, on the member, as the parameter is empty by then. A task object can
  // thus count on task_all being set.
  if (!task_all) throw ValidationError("Для задачи панели не задано задание (task_all)");
}

BaseGoTask::BaseGoTask(BasePanelKwargs kwargs)
    : data_panel_(std::move(kwargs.data_panel)), task_all_(std::move(kwargs.task_all)) {
  VLOG_DEBUG(base_go_task_logger(), "Панель: {}", data_panel_.to_string());
}

std::string_view BaseGoTask::name() const { return enum_value(NamePanelCommon::NAME); }

std::string BaseGoTask::to_string() const { return fmt::format("GoTask: {}", name()); }

ParameterMap BaseGoTask::get_dict_from_txt(std::string_view text) { return text::parameters_from_text(text); }

ParameterMap BaseGoTask::get_dict_parameters(std::string_view text) { return text::parameters_from_line(text); }

bool CommonGoTask::run(rastr::RastrModel& rm, IExchange& exchange) {
  // A stop requested earlier skips the step altogether, before anything is logged.
  if (RunMultiprocessing::check_stop_process(&exchange)) return false;
  VLOG_INFO(base_go_task_logger(), "Выполнение: {}", data_panel().to_string());
  const bool result = wrapped("Панель [{}]. [{}]", name(), [&] { return _loc_run(rm, exchange); });
  // A stop that arrives during the step turns even a successful result into false.
  if (RunMultiprocessing::check_stop_process(&exchange)) return false;
  return result;
}

void CommonGoTask::end_process() {
  wrapped("Панель [{}] при завершении процесса. [{}]", name(), [&] { _loc_end_process(); });
}

void CommonGoTask::end_all_process(const DataPanel& data_panel) {
  wrapped("Ошибка панели [{}] при завершении главного процесса. [{}]", name(),
          [&] { _loc_end_all_process(data_panel); });
}

// The default step does nothing and reports success, so a task with no work per model does not
// look stopped.
bool CommonGoTask::_loc_run(rastr::RastrModel& /*rm*/, IExchange& /*exchange*/) { return true; }

void CommonGoTask::_loc_end_all_process(const DataPanel& /*data_panel*/) {}

}  // namespace velto
