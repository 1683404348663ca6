#include "application/services/nested_task_run.h"

#include <optional>

#include "application/modules/base_module.h"
#include "application/services/module_registry.h"
#include "core/log/log.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/calc_messages_db.h"

namespace velto {
namespace {

const auto& nested_task_run_logger() {
  static const auto log = velto::log::get("velto.application.services.nested_task_run");
  return log;
}

bool has_run_folder(const PathManagerWork& paths) { return !paths.start_name_resalt.empty(); }

// The final messages the nested run left in its work database.
std::optional<DataTable> nested_messages() {
  try {
    if (CalcMessagesDB::availability()) return CalcMessagesDB::get_df();
  } catch (const std::exception& e) {
    VLOG_WARN(nested_task_run_logger(), "Сообщения вложенного расчёта не прочитаны: {}", e.what());
  }
  return std::nullopt;
}

// Back to the enclosing run's paths, with the nested run's messages appended to its table.
void hand_back(const PathManagerWork& enclosing) {
  const bool nested_ran = has_run_folder(PATHS_WORK) && PATHS_WORK.path_db != enclosing.path_db;
  const std::optional<DataTable> messages = nested_ran ? nested_messages() : std::nullopt;
  PATHS_WORK = enclosing;
  if (!messages || !has_run_folder(enclosing)) return;
  try {
    CalcMessagesDB::add_df(*messages);
  } catch (const std::exception& e) {
    VLOG_ERROR(nested_task_run_logger(), "Сообщения вложенного расчёта не добавлены в итоги пакета: {}", e.what());
  }
}

}  // namespace

std::string run_registered_nested_task(const std::string& mark, TaskAll task) {
  const PathManagerWork enclosing = PATHS_WORK;
  // The nested runner starts a fresh collection: what this run collected so far goes to its table now.
  if (has_run_folder(enclosing)) CalcMessagesCollector::flush();
  std::string end_text;
  try {
    const auto runner = ModuleRegistry::get(mark)(std::move(task));
    end_text = runner->run();
  } catch (...) {
    hand_back(enclosing);
    throw;
  }
  hand_back(enclosing);
  return end_text;
}

}  // namespace velto
