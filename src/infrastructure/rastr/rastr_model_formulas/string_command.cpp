/*
 * Executes command text line by line against a model and gathers the reports. Each line is parsed
 * into a record, whose condition and cycle flag decide whether its action runs once, repeatedly or
 * not at all; the action itself is found in the command registry by name. Errors from a line pass
 * through the single-line entry point unchanged and are wrapped with context only by the
 * multi-line one, which also watches for the report that ends the text early.
 */
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/sequence_match.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::rastr {
namespace {

const auto& string_command_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_formulas.string_command");
  return log;
}

// Compared with the report a line returns, not with the line itself, so a command must return
// exactly this text to stop the run.
constexpr std::string_view kExit = "выход";

}  // namespace

bool StringCommand::condition_holds(const RecognizeCommand& record, RastrModel& model) {
  const bool holds = model.cond->check_conditions(record.conditions.value_or(""));
  VLOG_INFO(string_command_logger(), "{}", holds ? "Условие выполняется." : "Условие не выполняется.");
  return holds;
}

std::string StringCommand::one(std::string_view line, RastrModel& model) {
  if (line.empty()) return {};
  VLOG_INFO(string_command_logger(), "\nВыполнение строки: {}", line);
  RecognizeCommand record(line);
  if (!record.recognised()) return {};
  if (record.conditions.value_or("").empty()) return run_action(record, model);
  if (record.cycle_condition) {
    // This command is started without a condition check here; its record still carries both the
    // condition and the cycle flag.
    if (record.name_fun == "изменить") return run_action(record, model);
    return run_with_cycle(record, model);
  }
  if (!condition_holds(record, model)) return {};
  return run_action(record, model);
}

std::string StringCommand::run_with_cycle(RecognizeCommand& record, RastrModel& model) {
  std::vector<std::string> reports;
  // The condition is tested ahead of each pass, so one that is false at the start means no action
  // and an empty report.
  for (int pass = 0; pass < MAX_CYCLE; ++pass) {
    if (!condition_holds(record, model)) return text::join(reports, "; ");
    reports.push_back(run_action(record, model));
  }
  const std::string warning =
      fmt::format("Строка «{}» остановлена после {} повторов: условие всё ещё выполнялось.", record.command, MAX_CYCLE);
  VLOG_WARN(string_command_logger(), "{}", warning);
  CalcMessagesCollector::add(CATEGORY_WARNING, model.to_string(), warning);
  return text::join(reports, "; ");
}

std::string StringCommand::run_action(RecognizeCommand& record, RastrModel& model) {
  const CommandRegistry& registry = get_commands();
  if (const Command* command = registry.find(record.name_fun)) return command->run(record, model);
  std::vector<std::string> names = registry.keys();
  // A near match is suggested alone; the full sorted list of commands appears only when no name
  // comes close.
  if (const auto closest = text::closest_match(record.name_fun, names))
    throw ValueError(fmt::format("Неверная команда: '{}'. Возможно, имелось в виду: '{}'.\nСтрока: {}",
                                 record.name_fun, *closest, record.command));
  std::sort(names.begin(), names.end());
  throw ValueError(fmt::format("Неверная команда: '{}'.\nДоступные команды: {}.\nСтрока: {}", record.name_fun,
                               text::join(names, ", "), record.command));
}

std::string StringCommand::many(RastrModel& model, std::string_view text) {
  std::vector<std::string> reports;
  for (const std::string& line : text::split(text, "\n")) {
    std::string report;
    try {
      report = one(line, model);
    } catch (const std::exception& e) {
      const std::string reason = e.what();
      // Errors raised by run_action already quote the command after "Строка:", so the line is
      // added only when that mark is absent.
      const std::string command_part =
          reason.find("Строка:") != std::string::npos ? std::string() : fmt::format("Команда: {}\n", line);
      throw ValueError(fmt::format("Ошибка выполнения команды.\n{}Причина: {}", command_part, reason),
                       std::current_exception());
    }
    // Leaves before the push, so the stop word does not show up in the joined reports.
    if (report == kExit) break;
    if (!report.empty()) reports.push_back(std::move(report));
  }
  return text::join(reports, "\n");
}

}  // namespace velto::rastr
