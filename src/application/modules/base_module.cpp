/*
 * Sets up the run that a module works in and offers the steps shared by runners. In the main
 * process the constructor claims a run folder through the global PATHS_WORK, remembers it and
 * saves copies of the task there and in the logs folder. In a model process it only reads the
 * paths already set. Panel preparation and the notice about a stopped run are left for the derived
 * runner to call.
 */
#include "application/modules/base_module.h"

#include "application/go_tasks/go_tasks.h"
#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/config/work/source_path.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& base_module_logger() {
  static const auto instance = log::get("velto.application.modules.base_module");
  return instance;
}

}  // namespace

BaseModule::BaseModule(TaskAll task, std::string_view mark, std::string_view name_module, RunFolderFallback fallback)
    : task_all(std::make_shared<const TaskAll>(std::move(task))), mark_(mark), name_module_(name_module) {
  // The order matters: the fallback may move the run folder, so its path is copied only
  // afterwards, and the task copies need the final paths.
  init_run_paths(fallback);
  dir_result_date_ = PATHS_WORK.dir_result_date;
  save_task_copies();
}

void BaseModule::init_run_paths(RunFolderFallback fallback) {
  // Lets the path setup ask the clock for a later name when the first one is taken.
  const auto start_name = [this](int later) { return time.start_name(later); };
  try {
    PATHS_WORK.init_new_run(task_all->source, mark_, start_name);
    // The name actually taken may differ from the first one offered, so the clock is brought in
    // line with the folder.
    time.info_start = PATHS_WORK.start_name_resalt;
    return;
  } catch (const OSError& e) {
    // Without a fallback the original error goes on to the caller unchanged. Errors other than
    // OSError are not caught here at all.
    if (fallback == RunFolderFallback::none) throw;
    SourcePath base;
    base.source_type = "FOLDER_ALL";
    base.folder_all = text::path_text(PATHS.base_dir());
    // Worked out only for the notice, to tell the user which folder could not be used.
    const std::filesystem::path wanted =
        std::filesystem::absolute(SourcePath::from_yaml(task_all->source).dir() / text::to_path(mark_));
    // This second attempt is outside the try block, so its failure ends the construction.
    PATHS_WORK.init_new_run(base, mark_, start_name);
    time.info_start = PATHS_WORK.start_name_resalt;
    run_folder_notice_ = "Папка " + text::path_text(wanted) + " недоступна для записи (" + e.what() +
                         "); результаты сохранены в папку " + text::path_text(PATHS_WORK.dir_result_date);
    VLOG_WARN(base_module_logger(), "{}", run_folder_notice_);
  }
}

// Copies the folder from PATHS_WORK, so the process must have set its run paths before
// constructing a runner.
BaseModule::BaseModule(TaskAll task, std::string_view mark, std::string_view name_module, InModelProcess)
    : task_all(std::make_shared<const TaskAll>(std::move(task))),
      mark_(mark),
      name_module_(name_module),
      dir_result_date_(PATHS_WORK.dir_result_date) {}

void BaseModule::note_stopped_run(const std::string& end_text) const {
  if (end_text == MSG_EXIT) CalcMessagesCollector::add(CATEGORY_WARNING, name_module_, MSG_PARTIAL_RESULTS);
}

bool BaseModule::prepare_panels(const std::function<bool()>& stopped,
                                const std::function<void(const std::exception&)>& log_failure) const {
  try {
    for (const DataPanel& panel : task_all->gen_panels(true)) {
      // Asked before each panel, so a stop takes effect between panels and never interrupts one
      // being prepared. With no panels the answer is true.
      if (stopped()) return false;
      // The task object is not kept after this call, so what the preparation leaves for later has
      // to live outside it, as static members do.
      GO_TASKS[panel.get_type_panel()].create(BasePanelKwargs(panel, task_all))->prepare_before_processes();
    }
    return true;
  } catch (const std::exception& e) {
    // The original error is logged first; the caller then gets a RuntimeError with the user's
    // wording.
    log_failure(e);
    rethrow_as(RuntimeError("Ошибка подготовки данных перед запуском: " + to_user_message(e)));
  }
}

void BaseModule::save_task_copies() const {
  task_all->save(PATHS_WORK.get_path_data(task_copy_name()));
  const auto& config = get_logging_manager()->config();
  // The copy in the run's data folder is already written at this point. A logs folder that is not
  // configured costs only the second copy and a warning.
  if (!config.has_logs_dir()) {
    VLOG_WARN(base_module_logger(), "Копия задания не сохранена в папку журналов: папка журналов не задана");
    return;
  }
  task_all->save(config.ensure_logs_dir() / text::to_path(task_copy_name()));
}

}  // namespace velto
