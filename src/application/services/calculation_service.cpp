/*
 * Runs a calculation module for a task and packs its end text, folder and messages, or its
 * failure, into one result. execute takes the run guard first, then clears the logs, builds the
 * runner and runs it; the inner handlers deal with failures after the guard is acquired, the outer
 * ones with a refused start. Stored messages are read back only after the run returns normally.
 */
#include "application/services/calculation_service.h"

#include <algorithm>

#include "application/checks/checking_task.h"
#include "application/modules/base_module.h"
#include "application/services/module_registry.h"
#include "application/services/run_guard.h"
#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/error/velto_error.h"
#include "core/log/log.h"
#include "infrastructure/concurrency/process_failure_error.h"
#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/table_DB/calc_messages_db.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& calculation_service_logger() {
  static const auto instance = log::get("velto.application.services.calculation_service");
  return instance;
}

constexpr const char* kDefaultSuccess = "Расчет успешно завершен.";

// A ProcessFailureError supplies its own user text; other errors go through the general
// conversion. Holding the exception_ptr keeps the exception object alive after the handler ends.
CalculationResult failure(const std::exception& e, std::exception_ptr error) {
  CalculationResult result;
  const auto* child = dynamic_cast<const ProcessFailureError*>(&e);
  result.message = child ? child->user_text() : to_user_message(e);
  result.error = std::move(error);
  result.traceback_text = "\n\nПолная трассировка ошибки:\n" + format_traceback(e);
  return result;
}

// A column that was not found and an empty cell both read as empty text.
std::string cell_text(const DataTable& df, std::size_t row, std::optional<std::size_t> column) {
  if (!column) return {};
  const Value value = df.at(row, *column);
  return is_empty(value) ? std::string() : as_text(value);
}

}  // namespace

bool CalculationService::validate_task(const std::string&, const TaskAll& task) { return checking_task_all(task); }

bool CalculationService::is_running() { return RunGuard::active(); }

std::optional<CalcMessagesByCategory> CalculationService::read_calc_messages() {
  if (!CalcMessagesDB::availability()) return std::nullopt;
  const DataTable df = CalcMessagesDB::get_df();
  const auto category = df.find(ColumnKey(std::string("Категория")));
  if (!category) return std::nullopt;
  const auto source = df.find(ColumnKey(std::string("Источник")));
  const auto message = df.find(ColumnKey(std::string("Сообщение")));
  CalcMessagesByCategory grouped;
  for (std::size_t row = 0; row < df.row_count(); ++row) {
    const std::string name = cell_text(df, row, category);
    if (name.empty()) continue;
    // The linear search keeps categories in order of first appearance. Rows (A, s, x), (B, s, y),
    // (A, s, x) give A with one record, then B with one, since exact repeats are dropped.
    auto group = std::find_if(grouped.begin(), grouped.end(), [&](const auto& entry) { return entry.first == name; });
    if (group == grouped.end()) group = grouped.insert(grouped.end(), {name, {}});
    CalcMessageRecord record{cell_text(df, row, source), cell_text(df, row, message)};
    if (std::find(group->second.begin(), group->second.end(), record) == group->second.end())
      group->second.push_back(std::move(record));
  }
  if (grouped.empty()) return std::nullopt;
  return grouped;
}

CalculationResult CalculationService::execute(const std::string& mark, const TaskAll& task) noexcept {
  try {
    // Declared outside the inner try, so the guard is still held while the inner handlers log and
    // build the failure.
    const RunGuard guard;
    if (!guard.acquired()) throw RuntimeError(std::string(MSG_RUN_ACTIVE));
    try {
      get_logging_manager()->clear_log_files();
      const auto runner = ModuleRegistry::get(mark)(task);
      CalculationResult result;
      result.results_dir = runner->dir_result_date();
      result.message = runner->run();
      // Compared before an empty text is replaced by the default. A stopped run still ends with
      // success true.
      result.stopped = result.message == MSG_EXIT;
      if (result.message.empty()) result.message = kDefaultSuccess;
      result.success = true;
      result.calc_messages_by_category = read_calc_messages();
      return result;
    } catch (const VeltoError& e) {
      // Comes before the std::exception handler, which would otherwise take these too; they are
      // logged as a warning without the trace.
      VLOG_WARN(calculation_service_logger(), "Расчёт прерван: {}", e.user_message());
      return failure(e, std::current_exception());
    } catch (const std::exception& e) {
      VLOG_ERROR(calculation_service_logger(), "Ошибка при выполнении расчета\n{}", format_traceback(e));
      return failure(e, std::current_exception());
    }
  } catch (const std::exception& e) {
    VLOG_WARN(calculation_service_logger(), "Расчёт не запущен: {}", e.what());
    return failure(e, std::current_exception());
  } catch (...) {
    // Reached by thrown objects not derived from std::exception, which offer no text to show.
    CalculationResult result;
    result.message = "Произошла непредвиденная ошибка. Подробности сохранены в логах.";
    result.error = std::current_exception();
    return result;
  }
}

}  // namespace velto
