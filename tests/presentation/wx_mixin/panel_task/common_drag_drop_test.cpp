/*
 * Tests moving and deleting cards by dragging their titles with pointer presses, moves and
 * releases. Every test starts with the cards A, B and C and checks the drop index and the
 * indicator line while the button is held. After the release it compares the order of the notes. A
 * move or a deletion must add one undo step and one dirty mark, and a drag that changes nothing
 * must add neither.
 */
#include "presentation/wx/wx_mixin/panel_task/common_drag_drop.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "presentation/wx_mixin/panel_task/pointer_drag_fixture.h"

namespace velto::test {
namespace {

using std::chrono::milliseconds;

// Real pointer events through the X server: press on a card's title, moves, release.
class CardDragTest : public PointerDragTest {
 protected:
  void SetUp() override {
    // The skip comes before the base set-up, so no window is built when the pointer is shared.
    if (!test::pointer_of_its_own()) GTEST_SKIP() << "drives the pointer: runs in gui_pointer_on_own_display";
    PointerDragTest::SetUp();
    for (const char* note : {"A", "B", "C"}) set_note(insert(REQUIRED_TEXT), note);
    frame->Raise();
    run_gui_for(milliseconds(100));
    // Inserting the cards and setting their notes may count as changes, so the counters start from
    // zero only now.
    reset_counts();
  }

  // Screen coordinates, read afresh on each call, so the point follows a card that has moved.
  wxPoint title_point(gui::PanelTask& card) const {
    const wxRect rect = card.drag_title()->GetScreenRect();
    return wxPoint(rect.x + 10, rect.y + rect.height / 2);
  }
};

TEST_F(CardDragTest, FivePixelsAreNoDragSixAreAndADropBetweenNeighboursChangesNothing) {
  gui::PanelTask& a = card(0);
  const wxPoint start = title_point(a);
  press_at(start);
  // The title captures the mouse on the press, before any drag starts, so it also gets moves
  // beyond its own edges.
  EXPECT_EQ(wxWindow::GetCapture(), a.drag_title());
  // Each offset is measured from the press point, so the moves of 5 down and 5 right do not add
  // up. Only 6 pixels from the start begin the drag.
  move_to(start + wxPoint(0, 5));
  EXPECT_FALSE(a.dragging());
  move_to(start + wxPoint(5, 0));
  EXPECT_FALSE(a.dragging());
  move_to(start + wxPoint(0, 6));
  EXPECT_TRUE(a.dragging());
  ASSERT_NE(a.drop_indicator(), nullptr);
  EXPECT_EQ(a.drop_indicator()->GetSize().y, gui::DragDropMixin::DROP_INDICATOR_HEIGHT);
  // The index counts gaps with the dragged card still in the list: 0 is above A and 1 is between A
  // and B. Dropping A into gap 1 leaves it in place.
  EXPECT_EQ(a.target_drop_index(), 1);
  release();
  EXPECT_FALSE(a.dragging());
  EXPECT_EQ(a.drop_indicator(), nullptr);
  EXPECT_EQ(notes(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(undo_count + dirty_count, 0);
}

TEST_F(CardDragTest, PassingTheNextCardsMiddleMovesTheCardAfterIt) {
  gui::PanelTask& b = card(1);
  const wxRect c_rect = card(2).panel->GetScreenRect();
  press_at(title_point(b));
  // The short move passes the threshold and starts the drag; the next one goes to the target in
  // C's lower half.
  move_to(title_point(b) + wxPoint(0, 10));
  move_to(wxPoint(title_point(b).x, c_rect.GetBottom() - 4));
  // Gap 3 lies after C while B still counts. Once B is taken out, it lands at index 2, which gives
  // A, C, B.
  EXPECT_EQ(b.target_drop_index(), 3);
  release();
  EXPECT_EQ(notes(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(undo_count, 1);
  EXPECT_EQ(dirty_count, 1);
}

// The source block heads the task area, so a point above it lies outside the area: the line shows
// the first place, and a release there asks about deleting.
TEST_F(CardDragTest, AboveTheModelSourceBlockTheFirstPlaceIsShown) {
  gui::PanelTask& c = card(2);
  const wxRect source = workspace->source_path.border_panel->GetScreenRect();
  ScriptedModalHook hook({wxID_NO});
  press_at(title_point(c));
  move_to(title_point(c) - wxPoint(0, 10));
  move_to(wxPoint(title_point(c).x, source.GetTop() - 3));
  EXPECT_EQ(c.target_drop_index(), 0);
  ASSERT_NE(c.drop_indicator(), nullptr);
  // Entry 0 is the source block, so the line at entry 1 lies directly below it.
  EXPECT_EQ(manager().laid_out_windows().at(1), c.drop_indicator());
  move_to(wxPoint(title_point(c).x, card(0).panel->GetScreenRect().GetTop() + 4));
  EXPECT_EQ(c.target_drop_index(), 0) << "the first card's upper half";
  release();
  EXPECT_TRUE(hook.seen().empty());
  EXPECT_EQ(notes(), (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(CardDragTest, AReleaseOutsideTheTaskAreaAsksAndDeletesOnlyOnYes) {
  const wxPoint outside(frame->GetScreenRect().GetRight() + 40, title_point(card(1)).y);
  {
    // The block ends this hook before the second one is installed with the opposite answer.
    ScriptedModalHook hook({wxID_NO});
    press_at(title_point(card(1)));
    move_to(title_point(card(1)) + wxPoint(10, 10));
    move_to(outside);
    release();
    const auto seen = hook.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Удаление панели");
    EXPECT_EQ(seen[0].message, std::string("Действительно удалить панель \"") + REQUIRED_TEXT + "\"?");
  }
  run_gui_for(milliseconds(100));
  EXPECT_EQ(notes(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(card(1).panel->GetBackgroundColour(), card(0).panel->GetBackgroundColour()) << "the drag tint stays";
  EXPECT_EQ(undo_count + dirty_count, 0);

  ScriptedModalHook hook({wxID_YES});
  press_at(title_point(card(1)));
  move_to(title_point(card(1)) + wxPoint(10, 10));
  move_to(outside);
  release();
  // The deletion may finish after the release returns, so the test waits for it for up to three
  // seconds.
  ASSERT_TRUE(run_gui_until([&] { return manager().tasks.size() == 2; }, std::chrono::seconds(3)));
  EXPECT_EQ(notes(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(undo_count, 1);
  EXPECT_EQ(dirty_count, 1);
}

}  // namespace
}  // namespace velto::test
