/*
 * Runs a model module from the start of its message session to its end text. run_steps prepares
 * the panels, lists the model files, sends them to the process pool or handles them in turn, and
 * then performs the end steps of the panels and of the derived runner. Each file goes through
 * process_model, which numbers the model, applies the panel tasks in order and saves the collected
 * rows. Stop requests are polled between stages and lead to the exit text, while exceptions are
 * recorded and rethrown. The task, the file list and the current row store are members shared by
 * these steps.
 */
#include "application/modules/common_module_source_rm.h"

#include <algorithm>

#include "application/go_tasks/go_tasks.h"
#include "application/go_tasks/manager_go_task.h"
#include "application/options/option_common.h"
#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/fs/use_yaml.h"
#include "core/log/elapsed_log.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "vocabulary/counter_id/counter_id.h"
#include "infrastructure/concurrency/child_context.h"
#include "infrastructure/concurrency/process_escort.h"
#include "infrastructure/concurrency/process_failure_error.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/concurrency/stop_requested.h"
#include "infrastructure/config/child_run_settings.h"
#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/config/module_config.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_patterns.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/run_completed_mark.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& common_module_source_rm_logger() {
  static const auto instance = log::get("velto.application.modules.common_module_source_rm");
  return instance;
}

constexpr const char* kPreparationFailed = "Ошибка подготовки данных перед запуском";
constexpr const char* kModelsTable = "Models";

bool stop_requested() { return RunMultiprocessing::check_stop_process(); }

// The copy of the logs ends a run whose results are written already: a copy that fails is told in
// the final messages and the run keeps its outcome.
void copy_logs_of_run(std::string_view source) {
  try {
    get_logging_manager()->copy_all_log();
  } catch (const std::exception& e) {
    VLOG_ERROR(common_module_source_rm_logger(), "Журналы не скопированы в папку расчета\n{}", format_traceback(e));
    CalcMessagesCollector::add(CATEGORY_WARNING, source,
                               "Журналы расчета не скопированы в папку Данные: " + to_user_message_chain(e));
  }
}

// Only a run whose every model reported its end and whose end steps are done is marked: readers of
// stored results tell a finished run from one cut short by it.
void mark_run_completed(std::string_view mark, std::string_view source) {
  try {
    write_run_completed(PATHS_WORK.path_db, mark);
  } catch (const std::exception& e) {
    VLOG_ERROR(common_module_source_rm_logger(), "Отметка о завершении расчета не записана\n{}", format_traceback(e));
    CalcMessagesCollector::add(CATEGORY_WARNING, source,
                               "Отметка о завершении расчета не записана в " + text::path_text(PATHS_WORK.path_db) + ": " +
                                   to_user_message_chain(e));
  }
}

// Keeps the order of the started names: with a, b, c started and a, c ended the result is just b.
// The comparison is by name alone, so one recorded end covers every start with the same name.
std::vector<std::string> missing_from(const std::vector<std::string>& started, const std::vector<std::string>& ended) {
  std::vector<std::string> missing;
  for (const auto& name : started)
    if (std::find(ended.begin(), ended.end(), name) == ended.end()) missing.push_back(name);
  return missing;
}

}  // namespace

CommonModuleSourceRM::CommonModuleSourceRM(TaskAll task, const ModuleConfig& module, Traits traits)
    : BaseModule(std::move(task), module.mark, module.name),
      expansion_rm(std::move(traits.expansion_rm)),
      only_standard(traits.only_standard),
      rm_class(std::move(traits.rm_class)) {
  VLOG_INFO(common_module_source_rm_logger(), "version: {}", APP.version_full());
}

// The variant for a model process: it passes the tag to the base and leaves out the version line
// that the other constructor logs.
CommonModuleSourceRM::CommonModuleSourceRM(TaskAll task, const ModuleConfig& module, Traits traits, InModelProcess tag)
    : BaseModule(std::move(task), module.mark, module.name, tag),
      expansion_rm(std::move(traits.expansion_rm)),
      only_standard(traits.only_standard),
      rm_class(std::move(traits.rm_class)) {}

std::string CommonModuleSourceRM::run(bool multiprocess) {
  // The session has to begin before anything can add a message, and everything that adds one runs
  // inside flush_after.
  CalcMessagesCollector::begin_session();
  std::string text;
  CalcMessagesCollector::flush_after([&] {
    try {
      text = run_steps(multiprocess);
    } catch (const std::exception& e) {
      // The failure is recorded while still inside flush_after, so its message is already in the
      // collector when the exception leaves the lambda. The bare throw keeps the original
      // exception type for the caller.
      keep_evidence_of_failure(e);
      throw;
    }
    note_stopped_run(text);
  });
  return text;
}

// A failed run keeps in its folder what a finished one has: the failure among its final messages and
// the logs that tell it (the next run clears the program's own logs folder).
void CommonModuleSourceRM::keep_evidence_of_failure(const std::exception& e) const {
  VLOG_ERROR(common_module_source_rm_logger(), "Расчет завершен с ошибкой\n{}", format_traceback(e));
  // A failure that came from a model process carries its own text for the user; for other
  // exceptions the text is put together from the chain of causes.
  const auto* child = dynamic_cast<const ProcessFailureError*>(&e);
  CalcMessagesCollector::add(CATEGORY_ERROR, name_module(),
                             "Расчет завершен с ошибкой: " + (child ? child->user_text() : to_user_message_chain(e)));
  copy_logs_of_run(name_module());
}

std::string CommonModuleSourceRM::run_steps(bool multiprocess) {
  VLOG_INFO(common_module_source_rm_logger(), "!!! Запуск модуля {} !!!", name_module());
  const auto log_failure = [](const std::exception& e) {
    VLOG_ERROR(common_module_source_rm_logger(), "{}\n{}", kPreparationFailed, format_traceback(e));
  };
  if (!prepare_panels(stop_requested, log_failure)) return msg_exit;

  // The list is stored in a member because process_files walks it later and the end text reports
  // its size.
  list_path_rm = list_model_files(SourcePath::from_yaml(task_all->source), {expansion_rm, only_standard});
  if (list_path_rm.empty()) return MSG_NO_FILES;
  if (stop_requested()) return msg_exit;

  const ExchangePayload exchange = process_files(multiprocess);
  // A stop noticed by a model process or by this one ends the run here, so the end steps and the
  // completion mark are skipped.
  if (exchange.exit || stop_requested()) return msg_exit;

  const auto manager = end_panels();
  if (!manager) return msg_exit;
  try {
    // Only StopRequestedError is turned into the exit text; any other exception from the end step
    // goes up to run and counts as a failure.
    loc_end_main_process(*manager);
  } catch (const StopRequestedError& e) {
    VLOG_WARN(common_module_source_rm_logger(), "{}", e.what());
    copy_logs_of_run(name_module());
    return msg_exit;
  }

  // Without the pool, process_files fills in only the exit flag, so there are no start and end
  // lists to compare. Processes that never recorded their end do not fail the run: it loses the
  // completion mark and its end text names them.
  if (multiprocess) dead_process = missing_from(exchange.start, exchange.end);
  if (dead_process.empty()) mark_run_completed(mark(), name_module());
  const std::string text = compose_end_text(time.get_info(), list_path_rm.size(), _paste_in_end_info(), dead_process);
  VLOG_WARN(common_module_source_rm_logger(), "{}", text);
  // Copied after the end text is logged, so that line can be part of the copy.
  copy_logs_of_run(name_module());
  return text;
}

ExchangePayload CommonModuleSourceRM::process_files(bool multiprocess) {
  if (multiprocess) {
    // The payload crosses the process boundary as YAML text, so the task is turned into plain data
    // and each child builds its own from it.
    yaml::Node payload =
        make_child_run_payload(yaml::Node(), SourcePath::from_yaml(task_all->source), mark(), time.info_start);
    payload.set(MODEL_PROCESS_PAYLOAD_TASK, task_all->to_dict());
    PoolOptions options;
    options.max_processors = static_cast<int>(USER.general.max_processors);
    options.run_folder = PATHS_WORK.dir_result_date;
    options.payload = yaml::dump_yaml(payload);
    return RunMultiprocessing::execute(list_path_rm, MODEL_PROCESS_TARGET, options).exchange;
  }
  ExchangePayload outcome;
  for (const auto& path_rm : list_path_rm) {
    if (stop_requested()) {
      outcome.exit = true;
      break;
    }
    // Every file gets a new exchange and new results, so nothing carries over between files except
    // the exit flag. It is merged by "or": once one file has set it, a later file cannot clear it.
    LocalExchange exchange;
    LocalResults results;
    run_mp_for_rm(path_rm, exchange, results, nullptr);
    outcome.exit = outcome.exit || exchange.exit();
  }
  return outcome;
}

std::unique_ptr<ManagerGoTask> CommonModuleSourceRM::end_panels() {
  auto manager = std::make_unique<ManagerGoTask>();
  for (const DataPanel& panel : task_all->gen_panels(true)) {
    // These are new task objects made in the main process, not the ones that worked on the models,
    // so end_all_process cannot rely on members filled during a model run.
    auto task = GO_TASKS[panel.get_type_panel()].create_model_task(BasePanelKwargs(panel, task_all));
    // A stop between panels leaves the end work of earlier panels done; the null result tells
    // run_steps not to go on to the runner's own end step.
    if (stop_requested()) return nullptr;
    const log::ElapsedLog elapsed(common_module_source_rm_logger(), "Завершение карточки " + panel.name());
    task->end_all_process(panel);
    manager->add(std::move(task));
  }
  return manager;
}

void CommonModuleSourceRM::run_mp_for_rm(const std::filesystem::path& path_rm, IExchange& exchange, IResults& results,
                                         const std::shared_ptr<InterProcessLock>& lock) {
  // process_model has an early return for a stopped model; keeping it inside the lambda means
  // control still comes back to flush_after.
  CalcMessagesCollector::flush_after([&] { process_model(path_rm, exchange, results, lock); });
}

void CommonModuleSourceRM::apply_task_settings() const {
  // Settings that are missing, empty or not a mapping leave USER as it is. An error while applying
  // them is logged and the model is still processed with whatever USER then holds.
  if (task_all->settings.is_mapping() && !task_all->settings.empty()) {
    VLOG_INFO(common_module_source_rm_logger(), "Настойки берутся из файла задания.");
    try {
      USER.apply_task_settings(task_all->settings);
    } catch (const std::exception& e) {
      VLOG_ERROR(common_module_source_rm_logger(), "Ошибка чтения настроек из задания : {}", to_user_message(e));
    }
  } else {
    VLOG_INFO(common_module_source_rm_logger(), "Настойки берутся из settings.yaml");
  }
}

void CommonModuleSourceRM::process_model(const std::filesystem::path& path_rm, IExchange& exchange, IResults& results,
                                         const std::shared_ptr<InterProcessLock>& lock) {
  VLOG_DEBUG(common_module_source_rm_logger(), "Задание:\n{}", yaml::dump_yaml(task_all->to_dict()));
  const bool in_child = current_child() != nullptr;
  // The main process keeps its own settings; only model processes take those of the task.
  if (in_child) apply_task_settings();

  std::optional<ProcessEscort> escort;
  std::int64_t number = 0;
  // A child takes its number through the shared exchange, with the lock passed along; the calling
  // thread has neither other processes nor a lock and uses the local counter. The escort exists
  // only in a child, and the last line of this method relies on that.
  if (in_child) {
    escort.emplace(text::path_text(path_rm));
    number = escort->fix_beginning_process(exchange, lock);
  } else {
    number = CounterNum::get();
  }

  std::unique_ptr<rastr::RastrModel> rm = rm_class.make(path_rm);
  // The id is set before info_file builds the model's row, and DisablesModule later uses it as
  // rm_id.
  rm->id = static_cast<int>(number);
  // One row store per model: when files run in turn, this replaces the store of the previous
  // model, so rows must be saved before the next file starts.
  info_save = std::make_unique<SaveInfo>(PATHS_WORK.path_db);
  info_save->add(kModelsTable, rm_class.info_file(*rm));
  // A static member filled from the user settings, so it has to come after apply_task_settings.
  rastr::RastrFile::patterns = rastr::patterns_from_user_settings();

  ManagerGoTask manager;
  bool chain_complete = true;
  for (const DataPanel& panel : task_all->gen_panels(true)) {
    std::shared_ptr<CommonGoTask> task =
        GO_TASKS[panel.get_type_panel()].create_model_task(BasePanelKwargs(panel, task_all));
    // Loading waits until a panel needs the model, so a chain without such panels reaches the end
    // with the file not loaded.
    if (task->need_load_rm()) rm->fl.load_if_not(USER.common.load_same_name_files);
    // The panel that breaks the chain is not added to the manager, so run_end_process covers only
    // panels that finished. If run returned false without an exit, the per-model step is skipped
    // but the rows are still saved.
    if (!task->run(*rm, exchange) || exchange.exit()) {
      chain_complete = false;
      break;
    }
    manager.add(std::move(task));
  }
  manager.run_end_process();
  if (exchange.exit()) return;  // a stopped model saves nothing
  if (chain_complete) loc_end_process(*rm, manager);
  info_save->save_to_sql();
  // Reached only after the rows are saved. A model process that throws earlier never records its
  // end, and run_steps then finds it through missing_from.
  if (escort) escort->fix_end_process(exchange, results, {});
}

}  // namespace velto
