/*
 * Checks the progress figures of a multiprocess run: the message with percentage and remaining
 * time, the phase texts, and the process-wide counter behind them. ProcessState is a plain
 * snapshot, so its arithmetic is tested with chosen times. ProcessInfo holds shared static state,
 * so its tests begin with a reset.
 */
#include "infrastructure/concurrency/process_info.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velto {
namespace {

using Clock = ProcessState::Clock;

// Builds a snapshot that began elapsed_seconds before now. The same now must go to message(),
// otherwise the elapsed time would drift. The snapshot's field order is done, total, batch, unlike
// the parameters here.
ProcessState state_after(int total, int batch, int done, double elapsed_seconds, Clock::time_point now) {
  ProcessState state{done, total, batch, StatusProcess::START_MULTIPROCESS,
                     now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(elapsed_seconds))};
  return state;
}

TEST(ProcessState, MessageWithAndWithoutRemainingTime) {
  struct Case {
    int total, batch, done;
    double elapsed;
    const char* message;
  };
  // The estimate counts whole chunks. For 10 files in chunks of 4 with 5 done, 1 of 3 chunks is
  // complete after 120 s, so two more take 240 s, or 4 min. For 9 in chunks of 2, 10 s / 3 * 2 =
  // 6.67 is cut to 6, as 66.67 % is cut to 66.
  const Case cases[] = {
      {10, 4, 5, 120, "Выполнено 5 из 10 РМ [50%]  ≈ 4м 0с осталось"},
      {10, 4, 4, 30, "Выполнено 4 из 10 РМ [40%]  ≈ 1м 0с осталось"},
      {9, 2, 6, 10, "Выполнено 6 из 9 РМ [66%]  ≈ 6с осталось"},  // 3 chunks done, 5 in all
      {3, 4, 1, 50, "Выполнено 1 из 3 РМ [33%]"},                 // one chunk only
      {10, 4, 0, 50, "Выполнено 0 из 10 РМ [0%]"},                // nothing done yet
      {10, 4, 3, 50, "Выполнено 3 из 10 РМ [30%]"},               // no whole chunk done yet
      {8, 4, 8, 50, "Выполнено 8 из 8 РМ [100%]"},                // all done
      {0, 1, 0, 5, "Выполнено 0 из 0 РМ [0%]"},
  };
  const auto now = Clock::now();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(state_after(c.total, c.batch, c.done, c.elapsed, now).message(now), c.message);
  }
}

TEST(ProcessState, NoRemainingTimeWithoutAStart) {
  ProcessState state{5, 10, 4, StatusProcess::START_MULTIPROCESS, std::nullopt};
  EXPECT_FALSE(state.remaining_seconds(Clock::now()));
}

TEST(RemainingTimeText, MinutesFromSixtySeconds) {
  EXPECT_EQ(remaining_time_text(45), "45с");
  EXPECT_EQ(remaining_time_text(59), "59с");
  EXPECT_EQ(remaining_time_text(60), "1м 0с");
  // Minutes do not roll over into hours: 3725 = 62 * 60 + 5.
  EXPECT_EQ(remaining_time_text(3725), "62м 5с");
}

TEST(StatusProcess, KeysAndTexts) {
  EXPECT_EQ(status_process_text(StatusProcess::START_MAIN), "Подготовка");
  EXPECT_EQ(status_process_text(StatusProcess::START_MULTIPROCESS), "Выполнение действий с РМ");
  EXPECT_EQ(status_process_text(StatusProcess::END_MULTIPROCESS), "Обработка результатов");
  EXPECT_EQ(status_process_text(StatusProcess::END_MAIN), "Завершение выполнения задания");
  EXPECT_EQ(status_process_name(StatusProcess::END_MULTIPROCESS), "END_MULTIPROCESS");
}

TEST(ProcessInfo, ResetCountAndPhase) {
  ProcessInfo::reset(4, 2);
  EXPECT_EQ(ProcessInfo::status(), StatusProcess::START_MULTIPROCESS);
  ProcessInfo::plus_one();
  EXPECT_EQ(ProcessInfo::percent_completed_processes(), 25);
  // One of a chunk of 2 is done, so no chunk is whole and the message has no remaining time.
  EXPECT_EQ(ProcessInfo::get_info(), std::make_pair(std::string("Выполнено 1 из 4 РМ [25%]"), 25));
  ProcessInfo::set_status(StatusProcess::END_MAIN);
  EXPECT_EQ(ProcessInfo::status(), StatusProcess::END_MAIN);
  EXPECT_EQ(ProcessInfo::state().status, StatusProcess::START_MULTIPROCESS);  // the phase at the last reset
}

// A reader never sees a state half of one reset and half of another.
TEST(ProcessInfo, ReadersNeverSeeATornState) {
  // Makes the three numbers equal before the reader starts; values left by an earlier test would
  // otherwise count as torn.
  ProcessInfo::reset(0, 0, 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    // Each reset stores one number three times, so any inequality seen by the reader means a mix
    // of two resets.
    for (int i = 1; i < 20000; ++i) ProcessInfo::reset(i, i, i);
    done = true;
  });
  int torn = 0;
  while (!done) {
    const auto state = ProcessInfo::state();
    if (state.count_processes != state.batch_size || state.batch_size != state.number_completed) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace velto
