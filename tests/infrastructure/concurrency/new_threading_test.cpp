/*
 * Exercises threads that can be asked to stop: start and stop order, looping work, error delivery,
 * naming, daemon inheritance and lifetime. Stopping is cooperative: stop() raises a flag that the
 * loop and the work itself read through check_stopped(). An exception in the work is kept on the
 * thread and logged, then goes to a handler or a dialog, by way of the GUI thread when there is
 * one. Scripted dialogs queue such posts until run_posted(), which lets the tests look at the
 * state before and after delivery.
 */
#include "infrastructure/concurrency/new_threading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/error/error.h"
#include "support/log_capture.h"
#include "infrastructure/ui/scripted_dialogs.h"

namespace velto {
// Outside the anonymous namespace: only exported functions have names to find at run time.
namespace thread_test {
void check_updates_work() { throw ValueError("сервер недоступен"); }
}  // namespace thread_test

namespace {

using namespace std::chrono_literals;
using thread_test::check_updates_work;

TEST(StoppableThread, StopBeforeStartMeansTheTargetNeverRuns) {
  std::atomic<int> calls{0};
  StoppableThread thread([&] { ++calls; }, "Early");
  thread.stop();
  thread.start();
  // The thread still completes after an early stop, so a waiter is not left hanging.
  ASSERT_TRUE(thread.wait_for_completion(30));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(thread.stopped());
}

TEST(StoppableThread, FinishedThreadReportsStoppedAndWaitsNoMore) {
  auto thread = run_threading([] {}, {.name = "Quick"});
  ASSERT_TRUE(thread->wait_for_completion(30));
  EXPECT_TRUE(thread->stopped());
  EXPECT_FALSE(thread->is_alive());
  // A zero timeout only asks for the current state, and a finished thread answers true.
  EXPECT_TRUE(thread->wait_for_completion(0));
  EXPECT_FALSE(thread->has_exception());
}

TEST(StoppableThread, LoopRunsUntilStoppedAndCheckStoppedSeesTheFlag) {
  std::atomic<int> calls{0};
  std::atomic<bool> seen_stop{false};
  auto thread = run_threading(
      [&] {
        // The third call waits inside the work for the stop, so the work itself must see the flag.
        if (++calls >= 3) {
          // The loop is bounded, at 5000 sleeps of 1 ms or more, so that a stop flag that never
          // arrives fails the test instead of hanging it.
          for (int i = 0; i < 5000 && !StoppableThread::check_stopped(); ++i) std::this_thread::sleep_for(1ms);
          seen_stop = StoppableThread::check_stopped();
        }
        std::this_thread::sleep_for(1ms);
      },
      {.name = "Loop", .loop = true});
  while (calls < 3) std::this_thread::sleep_for(1ms);
  // By now the third call has begun and holds the loop until it sees the flag, so the count cannot
  // move past 3 before the stop.
  thread->stop();
  EXPECT_FALSE(StoppableThread::check_stopped());  // this thread is no stoppable thread
  ASSERT_TRUE(thread->wait_for_completion(30));
  EXPECT_TRUE(seen_stop);
  EXPECT_EQ(calls, 3);  // no call after the stop
}

TEST(StoppableThread, ErrorIsKeptLoggedAndShownInTheDialogOnTheGuiThread) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  test::LogCapture log;
  auto thread = run_threading(check_updates_work, {.name = "CheckUpdatesThread"});
  ASSERT_TRUE(thread->wait_for_completion(30));

  EXPECT_TRUE(thread->has_exception());
  // The stored exception keeps its concrete type and can be rethrown on another thread.
  EXPECT_THROW(std::rethrow_exception(thread->get_exception()), ValueError);
  EXPECT_TRUE(log.contains("Ошибка в потоке CheckUpdatesThread: сервер недоступен"));
  EXPECT_NE(log.text().find("\nValueError: сервер недоступен"), std::string::npos);  // the trace
  EXPECT_TRUE(log.contains("Завершение потока CheckUpdatesThread"));

  EXPECT_TRUE(dialogs->shown().empty());  // posted, not shown on the failing thread
  // The test thread plays the GUI thread here: running the one queued post shows the dialog.
  EXPECT_EQ(dialogs->run_posted(), 1);
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Ошибка");
  EXPECT_EQ(dialogs->shown()[0].text, "Ошибка в потоке CheckUpdatesThread:\nсервер недоступен");
}

TEST(StoppableThread, OwnHandlerReplacesTheDialog) {
  for (const bool has_gui : {true, false}) {
    SCOPED_TRACE(has_gui);
    auto dialogs = std::make_shared<ScriptedDialogs>(has_gui);
    InstalledDialogs installed(dialogs);
    std::atomic<int> handled{0};
    auto thread = run_threading(check_updates_work, {.name = "Handled", .on_error = [&](std::exception_ptr) {
                                                       ++handled;
                                                     }});
    ASSERT_TRUE(thread->wait_for_completion(30));
    // With a GUI the handler is posted to the GUI thread; without one it ran on the thread.
    EXPECT_EQ(handled, has_gui ? 0 : 1);
    // Delivers the queued handler in the GUI case. Without a GUI the count is already 1 and must
    // stay there.
    dialogs->run_posted();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(dialogs->shown().empty());
  }
}

TEST(StoppableThread, WithoutGuiOnlyTheLogLineRemains) {
  auto dialogs = std::make_shared<ScriptedDialogs>(false);
  InstalledDialogs installed(dialogs);
  test::LogCapture log;
  auto thread = run_threading(check_updates_work, {.name = "NoGui"});
  ASSERT_TRUE(thread->wait_for_completion(30));
  EXPECT_TRUE(log.contains("Ошибка в потоке NoGui: сервер недоступен"));
  // Nothing is even queued when there is no GUI.
  EXPECT_EQ(dialogs->run_posted(), 0);
  EXPECT_TRUE(dialogs->shown().empty());
}

TEST(RunThreading, NamesThePlainFunctionsThreadAfterIt) {
  // No name is given, so it is looked up from the function's address. The empty handler takes the
  // place of the error dialog.
  auto thread = run_threading(check_updates_work, {.on_error = [](std::exception_ptr) {}});
#ifdef _WIN32
  // MinGW's stack frames carry no symbol names: the thread gets a running name instead.
  EXPECT_EQ(thread->name().rfind("Thread-", 0), 0u);
#else
  EXPECT_EQ(thread->name(), "check_updates_work");
#endif
  thread->wait_for_completion(30);
  auto anonymous = run_threading([] {});
  // A lambda has no exported name to find, so it gets the running name on every platform.
  EXPECT_EQ(anonymous->name().rfind("Thread-", 0), 0u);
  anonymous->wait_for_completion(30);
}

TEST(StoppableThread, DaemonSettingIsInheritedFromTheCreatingThread) {
  EXPECT_FALSE(run_threading([] {})->daemon());
  std::atomic<bool> inner_daemon{false};
  // The inner thread is created without a daemon option, so the true it reports can only come from
  // the outer thread.
  auto outer = run_threading([&] { inner_daemon = run_threading([] {})->daemon(); }, {.daemon = true});
  ASSERT_TRUE(outer->wait_for_completion(30));
  EXPECT_TRUE(inner_daemon);
}

TEST(StoppableThread, AThreadThatOutlivesItsHandleAndItsWaitIsHarmless) {
  // The work holds references to these flags, so they must outlive the thread, not just its
  // handle.
  std::atomic<bool> running{false};
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
  {
    auto thread = run_threading(
        [&] {
          running = true;
          while (!release) std::this_thread::sleep_for(1ms);
          finished = true;
        },
        {.name = "Slow"});
    while (!running) std::this_thread::sleep_for(1ms);
    thread->stop();  // ignored by the work
    EXPECT_FALSE(thread->wait_for_completion(0.05));
    EXPECT_TRUE(thread->is_alive());
  }  // the handle goes while the thread runs
  // At least 1, not exactly 1: the count covers the whole process and may include threads of other
  // tests.
  EXPECT_GE(StoppableThread::wait_for_non_daemon_threads(0.05), 1);
  release = true;
  // Also keeps the flags above valid: the test does not return before the slow thread is done with
  // them, provided the wait succeeds.
  EXPECT_EQ(StoppableThread::wait_for_non_daemon_threads(30), 0);
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace velto
