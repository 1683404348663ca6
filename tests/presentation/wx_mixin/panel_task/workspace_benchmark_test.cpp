// Timings of the workspace under Xvfb: placing a task of 40 cards, reading it, moving one card. The
// limits hold on an idle machine only, so the test runs on request:
//   xvfb-run -a velto_gui_tests --gtest_also_run_disabled_tests --gtest_filter='*FortyCards*'

#include <gtest/gtest.h>

#include <wx/panel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "application/task/task_panels.h"
#include "workspace_fixture.h"

namespace velto::test {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using WorkspaceBenchmark = WorkspaceTest;

TEST_F(WorkspaceBenchmark, DISABLED_FortyCardsOfEightFieldsPlaceReadAndMoveQuickly) {
  const TaskPanels task = forty_cards();

  const auto placing = Clock::now();
  const std::clock_t placing_cpu = std::clock();
  manager().set_dict_tasks(task);
  const double place_ms = ms_since(placing);
  const double place_cpu_ms = 1000.0 * static_cast<double>(std::clock() - placing_cpu) / CLOCKS_PER_SEC;
  ASSERT_EQ(manager().tasks.size(), 40u);

  const auto reading = Clock::now();
  const TaskPanels read = manager().get_dict_tasks();
  const double read_ms = ms_since(reading);
  EXPECT_EQ(read.size(), 40u);

  std::vector<wxWindow*> windows;
  for (const auto& card : manager().tasks) windows.push_back(card->panel);
  gui::PanelTask& last = card(39);
  const auto moving = Clock::now();
  manager().move_panel_to_index(last, 0);
  const double move_ms = ms_since(moving);
  EXPECT_EQ(&card(0), &last);
  std::vector<wxWindow*> after;
  for (const auto& card : manager().tasks) after.push_back(card->panel);
  std::sort(windows.begin(), windows.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, windows);

  std::printf("set_dict_tasks %.1f ms (processor %.1f ms), get_dict_tasks %.2f ms, move %.2f ms\n", place_ms,
              place_cpu_ms, read_ms, move_ms);
  EXPECT_LT(place_ms, 300.0);
  EXPECT_LT(read_ms, 10.0);
  EXPECT_LT(move_ms, 20.0);
}

}  // namespace
}  // namespace velto::test
