// Pictures of a task of forty cards placed from a file: the top of the task area, its middle and its
// end, for a look by eye (a card scrolled into sight must look like one placed in sight).

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

#include "application/task/keys_task_panel.h"
#include "application/task/task_panels.h"
#include "presentation/shell_fixture.h"
#include "workspace_fixture.h"

namespace velto::test {
namespace {

using WorkspaceFortyCards = WorkspaceTest;

TEST_F(WorkspaceFortyCards, TopMiddleAndEndOfTheTaskArea) {
  const TaskPanels task = forty_cards([](int i, yaml::Node& values) {
    if (i % 7 == 3) values.set(enum_name(KeysTaskPanel::VISIBILITY_PANEL), true);
    if (i % 5 == 1) values.set(enum_name(KeysTaskPanel::DISABLE_PANEL), true);
  });
  manager().set_dict_tasks(task);
  frame->Layout();
  run_gui_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(screenshot_of(frame, "workspace_forty_cards_top").empty());

  wxScrolledWindow* area = workspace->task_area;
  int width = 0;
  int height = 0;
  area->GetVirtualSize(&width, &height);
  int step_x = 0;
  int step_y = 0;
  area->GetScrollPixelsPerUnit(&step_x, &step_y);
  // The cards that come into sight are built from the scroll's events: beside a busy suite they may
  // take longer than a moment.
  area->Scroll(0, height / 2 / std::max(step_y, 1));
  EXPECT_TRUE(run_gui_until([&] { return cards_in_view_built(); }));
  run_gui_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(screenshot_of(frame, "workspace_forty_cards_middle").empty());
  area->Scroll(0, height / std::max(step_y, 1));
  EXPECT_TRUE(run_gui_until([&] { return cards_in_view_built(); }));
  run_gui_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(screenshot_of(frame, "workspace_forty_cards_end").empty());
  EXPECT_EQ(manager().tasks.size(), 40u);
}

}  // namespace
}  // namespace velto::test
