/*
 * Drives the sidebar with a simulated pointer to tell a click from a drag and to follow a drag
 * into the task area. While a button is dragged, the sidebar holds a drop index and puts a thin
 * bar into the layout at that place; the release inserts a card there, or nothing when the pointer
 * is elsewhere. The undo and dirty counters show whether the workspace was really changed.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_tasks.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/task_item_button.h"
#include "presentation/wx_mixin/panel_task/pointer_drag_fixture.h"

namespace velto::test {
namespace {

using std::chrono::milliseconds;
using Names = std::vector<std::string>;

// Real pointer events through the X server: press on a sidebar button, moves, release.
class SidebarDragTest : public PointerDragTest {
 protected:
  // The skip comes before the base setup, so no workspace is built without a pointer of its own.
  // The counters are reset last, because inserting the two starting cards must not count in the
  // tests.
  void SetUp() override {
    if (!test::pointer_of_its_own()) GTEST_SKIP() << "drives the pointer: runs in gui_pointer_on_own_display";
    PointerDragTest::SetUp();
    for (const char* note : {"A", "B"}) set_note(insert(REQUIRED_TEXT), note);
    frame->Raise();
    run_gui_for(milliseconds(100));
    reset_counts();
  }

  gui::SidebarTasks& sidebar() { return *workspace->sidebar; }
  gui::TaskItemButton& button(const std::string& key) {
    for (gui::TaskItemButton* each : sidebar().buttons())
      if (each->task_key() == key) return *each;
    throw std::runtime_error("no button " + key);
  }
  static wxPoint middle(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }
  // Presses on the button and moves far enough to drag.
  void start_drag(gui::TaskItemButton& dragged) {
    const wxPoint start = middle(dragged.GetScreenRect());
    press_at(start);
    move_to(start + wxPoint(0, 10));
    ASSERT_TRUE(dragged.dragging());
  }
  // The source block has index 0, so cards start at 1; during a drag the bar takes an index of its
  // own.
  wxWindow* layout_item(std::size_t index) { return manager().laid_out_windows().at(index); }
};

TEST_F(SidebarDragTest, FivePixelsAreAClickThatAppendsSixADrag) {
  gui::TaskItemButton& selection = button(SELECTION);
  const wxPoint start = middle(selection.GetScreenRect());
  press_at(start);
  move_to(start + wxPoint(5, 0));
  // Five pixels on both axes is about seven in a straight line and still a click, so each axis is
  // measured separately.
  move_to(start + wxPoint(5, 5));
  EXPECT_FALSE(selection.dragging());
  release();
  EXPECT_EQ(names(), (Names{REQUIRED_TEXT, REQUIRED_TEXT, SELECTION}));
  EXPECT_EQ(undo_count, 1);
  EXPECT_EQ(dirty_count, 1);

  // The earlier click appended a third card, so the count of 3 below means that this release added
  // none.
  press_at(start);
  move_to(start + wxPoint(0, 6));
  EXPECT_TRUE(selection.dragging());
  EXPECT_EQ(sidebar().drop_bar(), nullptr) << "still over the sidebar";
  release();
  EXPECT_FALSE(selection.dragging());
  EXPECT_EQ(manager().tasks.size(), 3u) << "a release over the sidebar adds nothing";
}

TEST_F(SidebarDragTest, OverTheSourceBlockTheCardGoesFirstBelowTheLastMiddleItIsAppended) {
  gui::TaskItemButton& selection = button(SELECTION);
  start_drag(selection);
  move_to(middle(workspace->source_path.border_panel->GetScreenRect()));
  // The source block lies above the cards, so hovering over it means the place before the first
  // card.
  EXPECT_EQ(sidebar().drop_index(), 0);
  ASSERT_NE(sidebar().drop_bar(), nullptr);
  EXPECT_EQ(sidebar().drop_bar()->GetSize().y, 3);
  EXPECT_EQ(layout_item(1), sidebar().drop_bar()) << "just above the first card";
  const wxRect first = card(0).panel->GetScreenRect();
  move_to(wxPoint(first.x + 20, first.y + 4));
  EXPECT_EQ(sidebar().drop_index(), 0) << "the first card's upper half";
  release();
  EXPECT_EQ(sidebar().drop_bar(), nullptr);
  EXPECT_EQ(names(), (Names{SELECTION, REQUIRED_TEXT, REQUIRED_TEXT}));
  // With the bar gone, the new card takes the index right after the source block.
  EXPECT_EQ(layout_index(card(0)), 1);

  gui::TaskItemButton& result = button(RESULT);
  start_drag(result);
  // Three cards now exist, so the last is card 2; a point three pixels above its bottom is past
  // its middle and gives index 3.
  const wxRect last = card(2).panel->GetScreenRect();
  move_to(wxPoint(last.x + 20, last.y + last.height - 3));
  EXPECT_EQ(sidebar().drop_index(), 3);
  EXPECT_EQ(manager().laid_out_windows().back(), sidebar().drop_bar()) << "below the last card";
  release();
  EXPECT_EQ(names(), (Names{SELECTION, REQUIRED_TEXT, REQUIRED_TEXT, RESULT}));
  EXPECT_EQ(undo_count, 2);
}

TEST_F(SidebarDragTest, AReleaseOutsideTheWindowAddsNothingAndLeavesNoBar) {
  gui::TaskItemButton& selection = button(SELECTION);
  start_drag(selection);
  const wxRect first = card(0).panel->GetScreenRect();
  move_to(wxPoint(first.x + 20, first.y + first.height - 3));
  ASSERT_NE(sidebar().drop_bar(), nullptr);
  EXPECT_EQ(sidebar().drop_index(), 1);
  // Forty pixels beyond the right edge of the frame the target is lost and the bar is removed
  // during the move, before the button is released.
  move_to(wxPoint(frame->GetScreenRect().GetRight() + 40, first.y));
  EXPECT_EQ(sidebar().drop_bar(), nullptr);
  release();
  EXPECT_FALSE(selection.dragging());
  EXPECT_EQ(sidebar().drop_bar(), nullptr);
  EXPECT_EQ(manager().tasks.size(), 2u);
  EXPECT_EQ(manager().laid_out_windows().size(), 3u) << "the source block and two cards";
  EXPECT_EQ(undo_count + dirty_count, 0);
}

}  // namespace
}  // namespace velto::test
