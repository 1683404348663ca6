/*
 * Defines two panel tasks whose behaviour is read from their panel values while they run, so a
 * test steers them through data alone. One works on a model it is handed, the other needs none. A
 * value that is absent or of the wrong type counts as not set and gives way to a default. Neither
 * task can be found in the registry until the registration function at the end has been called in
 * that process.
 */
#include "support/test_go_tasks.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <thread>

#include "application/go_tasks/go_tasks.h"
#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::test {
namespace {

// Ends this worker at once, as a kill from outside would.
void test_go_tasks_die() {
#ifdef _WIN32
  ::TerminateProcess(::GetCurrentProcess(), 9);
#else
  ::kill(::getpid(), SIGKILL);
#endif
}

class TestModelTask final : public NamedGoTask<TestModelTask, CommonGoTask> {
 public:
  static constexpr const char* NAME = TEST_PANEL_MODEL;
  static constexpr const char* CLASS_NAME = "TestModelTask";
  using NamedGoTask::NamedGoTask;

  bool need_load_rm() override { return flag("LOAD", false); }

  void prepare_before_processes() override {
    if (flag("FAIL_PREPARE", false)) throw ValueError("подготовка не удалась");
  }

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override {
    const std::string file = rm.to_string();
    // Dying is tested before failing, so a file that matches both DIE_ON and FAIL_ON ends the
    // process and raises nothing.
    if (holds(file, "DIE_ON")) test_go_tasks_die();
    if (holds(file, "FAIL_ON")) throw ValueError("нет данных в модели");
    // With LOAD off the condition stops before rgm(), so a model that was not loaded is never
    // calculated.
    if (flag("LOAD", false) && !rm.rgm()) throw RuntimeError("Режим не рассчитан: " + file);
    if (const auto message = text("MESSAGE"); !message.empty())
      CalcMessagesCollector::add(CATEGORY_INFO, "Тестовая панель", message + " " + file);
    // Without SECONDS the deadline is the present moment and the loop is skipped. A stop ends the
    // wait within about 20 ms, yet the method still returns ANSWER.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(number("SECONDS"));
    while (std::chrono::steady_clock::now() < until && !RunMultiprocessing::check_stop_process(&exchange))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return flag("ANSWER", true);
  }

 private:
  bool flag(const char* key, bool fallback) const {
    const auto value = data_panel().get(key);
    return value.is_bool() ? value.as_bool() : fallback;
  }
  std::string text(const char* key) const {
    const auto value = data_panel().get(key);
    return value.is_text() ? value.as_text() : std::string();
  }
  double number(const char* key) const {
    const auto value = data_panel().get(key);
    return value.is_number() ? value.as_double() : 0.0;
  }
  bool holds(const std::string& file, const char* key) const {
    // An empty text would be found in every file name, so an unset key has to be ruled out before
    // find().
    const std::string part = text(key);
    return !part.empty() && file.find(part) != std::string::npos;
  }
};

class TestOtherTask final : public NamedGoTask<TestOtherTask, GoBaseNotModel> {
 public:
  static constexpr const char* NAME = TEST_PANEL_OTHER;
  static constexpr const char* CLASS_NAME = "TestOtherTask";
  using NamedGoTask::NamedGoTask;

  void prepare_before_processes() override {
    const auto fail = data_panel().get("FAIL_PREPARE");
    if (fail.is_bool() && fail.as_bool()) throw ValueError("подготовка не удалась");
  }

  bool run_not_model() override {
    const auto file = data_panel().get("MARK_FILE");
    // Append mode lets several panels leave a line each in one file, in the order they ran.
    if (file.is_text())
      std::ofstream(text::to_path(file.as_text()), std::ios::app | std::ios::binary) << data_panel().name() << "\n";
    const auto answer = data_panel().get("ANSWER");
    // Just an explicit false answers false; a missing or non-boolean value counts as true.
    return !answer.is_bool() || answer.as_bool();
  }
};

}  // namespace

void register_test_go_tasks() {
  register_go_task(go_task_class<TestModelTask>());
  register_go_task(go_task_class<TestOtherTask>());
}

}  // namespace velto::test
