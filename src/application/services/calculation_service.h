#pragma once
// The one way the GUI starts a run: validate_task asks the pre-run checks whether the run may
// start; execute, in the run's worker thread, builds the module's runner, runs it and turns
// whatever happens into a CalculationResult. Nothing escapes execute as an error. One run at a time
// per process: a second execute while one is alive answers a failure "Выполнение уже запущено".

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "infrastructure/ui/calc_finished_info.h"

namespace velto {

class TaskAll;

struct CalculationResult {
  bool success = false;
  // A successful result whose run was stopped by the user before its end.
  bool stopped = false;
  // The end text ("Расчет успешно завершен." when it is empty), or the user text of the error.
  std::string message;
  std::optional<std::filesystem::path> results_dir;  // the run folder; absent on failure
  std::exception_ptr error;                          // failure only
  // Failure only: "\n\nПолная трассировка ошибки:\n" and the full trace (a model process's own).
  std::string traceback_text;
  // The final messages by category in order of first occurrence; absent when none, and on failure.
  std::optional<CalcMessagesByCategory> calc_messages_by_category;
};

class CalculationService {
 public:
  CalculationService() = delete;

  // The pre-run checks; false means the run is not started (the checks have told the user why).
  static bool validate_task(const std::string& mark, const TaskAll& task);
  static CalculationResult execute(const std::string& mark, const TaskAll& task) noexcept;
  // Whether a run of this process is alive.
  static bool is_running();

  // The final messages of the current work database, grouped (see CalculationResult).
  static std::optional<CalcMessagesByCategory> read_calc_messages();
};

}  // namespace velto
