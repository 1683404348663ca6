/*
 * Drives the crash reporting and the start-up engine check and compares what reaches the log with
 * what reaches the user. Most cases install a dialogs double for their scope, feed in an error and
 * then read back the dialogs and the captured log. Work posted to the GUI stays queued in the
 * scripted double until run_posted, so shown and merely posted boxes can be told apart. Paths that
 * end the process run in death tests, where the output of a child process is checked instead.
 */
#include "infrastructure/errors/crash_hooks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

#include "core/error/error.h"
#include "core/error/velto_error.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/errors/rastr_check.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"

namespace velto {
namespace {

// The inner handler replaces the low-level error while it is still being handled, which is how the
// new one gets its cause. std::current_exception returns null outside a handler, so the pointer is
// taken inside the outer one.
std::exception_ptr chained_error() {
  try {
    try {
      throw ValueError("нет узла 12");
    } catch (...) {
      rethrow_as(ValidationError("Задание заполнено неверно"));
    }
  } catch (...) {
    return std::current_exception();
  }
}

class ThrowingDialogs final : public IDialogs {
 public:
  bool post_to_gui(std::function<void()> work) override {
    // Running the work at once lets the exception from show_info travel back through the posting
    // call, so the posted path fails just as the direct one does.
    work();
    return true;
  }
  void show_info(const std::string&, const std::string&) override { throw RuntimeError("окно не создано"); }
  void show_warning(const std::string&, const std::string&) override {}
  void show_error(const std::string&, const std::string&) override {}
  bool ask_yes_no(const std::string&, const std::string&) override { return false; }
  void show_calc_finished(const CalcFinishedInfo&) override {}
};

TEST(CrashHandler, LogsTheTraceAndShowsTheErrorChain) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  test::LogCapture log;
  bags_view(chained_error());
  EXPECT_TRUE(log.contains("Критическая ошибка: Задание заполнено неверно", "critical"));
  EXPECT_NE(log.text().find("ValueError: нет узла 12"), std::string::npos);  // the trace
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Критическая ошибка");
  EXPECT_EQ(dialogs->shown()[0].text, "Задание заполнено неверно\n\nПричина: нет узла 12");

  // From another thread the dialog may be posted instead.
  bags_view(chained_error(), false);
  // Still one box: the second report sits in the queue until run_posted executes it, and only then
  // does the count reach two.
  EXPECT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->run_posted(), 1);
  EXPECT_EQ(dialogs->shown().size(), 2u);
}

TEST(CrashHandler, AFailingDialogIsOnlyLogged) {
  InstalledDialogs installed(std::make_shared<ThrowingDialogs>());
  test::LogCapture log;
  EXPECT_NO_THROW(bags_view(chained_error()));
  EXPECT_NO_THROW(bags_view(chained_error(), false));
  EXPECT_TRUE(log.contains("Ошибка при показе диалога: окно не создано", "error"));
}

TEST(CrashHooksDeathTest, AnErrorEscapingAThreadIsLoggedBeforeTheProcessEnds) {
  // The threadsafe style starts the test binary afresh for the child instead of continuing from a
  // bare fork, which matters when threads are involved.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        install_crash_hooks();
        std::thread([] { throw ValueError("сбой в потоке"); }).join();
      },
      "Критическая ошибка: сбой в потоке");
}

TEST(CrashHooksDeathTest, AFatalSignalIsWrittenWithTheStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        install_crash_hooks();
        std::raise(SIGSEGV);
      },
      "CRITICAL - Критическая ошибка: сигнал SIGSEGV");
}

TEST(RastrCheck, TheEmbeddedEngineIsAlwaysThere) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  EXPECT_NO_THROW(checking_bit_depth());
  EXPECT_EQ(dialogs->run_posted(), 0);
  EXPECT_TRUE(dialogs->shown().empty());
}

// A missing package is said once, in an error box without the thread's name, and the program goes on.
void expect_said_once_as_error(std::function<void()> create_workspace) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  test::LogCapture log;
  const auto thread = start_checking_bit_depth(std::move(create_workspace));
  // The thread has to finish before the queue is run, otherwise its message might not have been
  // posted yet.
  ASSERT_TRUE(thread->wait_for_completion(60.0));
  EXPECT_TRUE(thread->has_exception());
  dialogs->run_posted();
  // The bitness follows the pointer size of the test build: 8 bytes gives "64bit", 4 bytes
  // "32bit".
  const std::string text = std::string("Ошибка при создании COM объекта Astra.Rastr. Возможно не установлен RastrWin3 ") +
                           (sizeof(void*) == 8 ? "64bit" : "32bit") + ".";
  // Comparing the whole list also catches a second, duplicate box.
  EXPECT_EQ(dialogs->errors(), (std::vector<ScriptedDialogs::Shown>{{"Ошибка COM объект Astra.Rastr", text}}));
  EXPECT_TRUE(dialogs->shown().empty());
  EXPECT_TRUE(dialogs->warnings().empty());
  EXPECT_TRUE(log.contains("CheckBitRastrWin3Thread", "error"));
}

TEST(RastrCheck, AFailedCreationIsSaidOnceAsAnError) {
  expect_said_once_as_error([] { throw RuntimeError("Класс не зарегистрирован"); });
}

#ifdef _WIN32
TEST(RastrCheck, WithoutTheInstalledPackageTheStartSaysSoOnce) {
  test::ScopedEnv engine("VELTO_ENGINE", std::nullopt);
  expect_said_once_as_error({});
}
#endif

}  // namespace
}  // namespace velto
