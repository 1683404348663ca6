/*
 * Runs the panel tasks of a module that works without model files, one after another in the
 * calling thread. The public call opens a message session and wraps the steps in a flush; the
 * steps prepare the panels, then create and run a task for each panel the task yields. A stop
 * request ends the run with the exit text, a task that reports failure ends it with an error, and
 * a full pass returns the clock's text.
 */
#include "application/modules/module_other.h"

#include "application/go_tasks/go_tasks.h"
#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/config/module_config.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& module_other_logger() {
  static const auto instance = log::get("velto.application.modules.module_other");
  return instance;
}

constexpr const char* kFailed =
    "Задание в модуле «Прочее» завершилось неуспешно или было прервано. Подробности смотрите в logs/error.log и в "
    "основном журнале приложения. Если не удалась подложка карты — в панели DXF выберите источник «Авто» или "
    "другой тайловый сервер.";

}  // namespace

std::string ModuleNotSourceRM::run() {
  CalcMessagesCollector::begin_session();
  if (!run_folder_notice().empty())
    CalcMessagesCollector::add(CATEGORY_WARNING, name_module(), run_folder_notice());
  // Declared outside the lambda and filled by reference, so the text is still at hand for the
  // return after flush_after has finished.
  std::string text;
  CalcMessagesCollector::flush_after([&] {
    text = run_steps();
    note_stopped_run(text);
  });
  return text;
}

std::string ModuleNotSourceRM::run_steps() {
  const auto log_failure = [](const std::exception& e) {
    VLOG_ERROR(module_other_logger(), "Ошибка подготовки данных: {}\n{}", to_user_message(e), format_traceback(e));
  };
  if (!prepare_panels(StoppableThread::check_stopped, log_failure)) return msg_exit;
  for (const DataPanel& panel : task_all->gen_panels(true)) {
    if (StoppableThread::check_stopped()) return msg_exit;
    auto task = GO_TASKS[panel.get_type_panel()].create_not_model_task(BasePanelKwargs(panel, task_all));
    const bool done = task->run_not_model();
    // The stop is checked before the result is looked at: a task cut short by the user may also
    // report false, and this order answers with msg_exit instead of raising kFailed.
    if (StoppableThread::check_stopped()) return msg_exit;
    if (!done) throw RuntimeError(kFailed);
  }
  return time.get_info();
}

// The working folder of the program may be one the user cannot write to (a read-only install).
ModuleOther::ModuleOther(TaskAll task)
    : ModuleNotSourceRM(std::move(task), OTHER.mark, OTHER.name, RunFolderFallback::base_folder) {}

}  // namespace velto
