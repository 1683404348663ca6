/*
 * Exercises the path list as a live widget inside a shown frame: adding, dropping, reading and
 * writing as text, reordering and removing rows. The fixture counts change notifications in a
 * callback, so the tests can tell a silent call from a reported one. Reordering is checked first
 * through direct calls with drop indexes and then with a simulated pointer, which needs a display
 * of its own.
 */
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"

#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "presentation/gui_fixture.h"
#include "support/temp_dir.h"
#include "presentation/wx/fields/widget_values.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/file_item_panel.h"

namespace velto::gui {
namespace {

using Texts = std::vector<std::string>;
using std::chrono::milliseconds;

class PathListPanelTest : public ::testing::Test {
 protected:
  // The frame is shown, laid out and given time to process events, because the position tests read
  // screen rectangles of the rows. The frame owns the list as its child window, so the fixture
  // deletes neither pointer itself.
  void SetUp() override {
    test::ensure_gui();
    frame = new wxFrame(nullptr, wxID_ANY, "Список", wxPoint(0, 0), wxSize(500, 400));
    list = new PathListPanel(frame, "Файлы РМ (rst, rg2)|*.rst;*.rg2", false, true, [this] { ++changes; });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    test::run_gui_for(milliseconds(50));
  }
  // Destroy() on a top-level window defers the deletion, so the event loop runs briefly to let it
  // happen while the fixture, which the callback points to, still exists.
  void TearDown() override {
    frame->Destroy();
    test::run_gui_for(milliseconds(20));
  }

  PathListPanel* list = nullptr;
  wxFrame* frame = nullptr;
  int changes = 0;
};

TEST_F(PathListPanelTest, KeepsOnePathOnceAndNotifiesEveryAdd) {
  list->add_paths({"/m/a.rst", "/m/b.rg2", "/m/a.rst"});
  list->add_paths({"/m/b.rg2"});
  EXPECT_EQ(list->get_paths(), (Texts{"/m/a.rst", "/m/b.rg2"}));
  // One notification per call, not per path: three paths in the first call count once, and the
  // second call counts although it adds nothing new.
  EXPECT_EQ(changes, 2);
  ASSERT_EQ(list->file_items().size(), 2u);
  EXPECT_EQ(std::string(list->file_items()[0]->label()->GetLabel().utf8_str()), "a.rst");
  EXPECT_EQ(std::string(list->file_items()[0]->label()->GetToolTipText().utf8_str()), "/m/a.rst");
  ASSERT_NE(list->folder_button(), nullptr);
}

// A row takes what the empty space of the list takes: here folders too.
TEST_F(PathListPanelTest, ARowAcceptsDroppedFoldersLikeTheEmptySpace) {
  test::TempDir folder;
  list->add_paths({"/m/a.rst"});
  ASSERT_EQ(list->file_items().size(), 1u);
  wxArrayString dropped;
  dropped.Add(wxString::FromUTF8(folder.path().string()));
  // The same folder is dropped on the row and then on its label. The second drop is a duplicate,
  // yet it is still reported as taken and the list keeps one entry.
  for (wxWindow* target : {static_cast<wxWindow*>(list->file_items()[0]),
                           static_cast<wxWindow*>(list->file_items()[0]->label())}) {
    auto* handler = dynamic_cast<wxFileDropTarget*>(target->GetDropTarget());
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->OnDropFiles(0, 0, dropped));
  }
  EXPECT_EQ(list->get_paths(), (Texts{"/m/a.rst", folder.path().string()}));
}

TEST_F(PathListPanelTest, ReadsAndWritesLikeAMultiLineText) {
  // Blanks and tabs around a line are cut and blank lines are skipped; reading back joins the
  // paths with a newline and puts none at the end.
  list->SetValue(wxString::FromUTF8("  /m/Зима.rst \n\n\t/m/b.rg2\n  \n"));
  EXPECT_EQ(list->get_paths(), (Texts{"/m/Зима.rst", "/m/b.rg2"}));
  EXPECT_EQ(std::string(list->GetValue().utf8_str()), "/m/Зима.rst\n/m/b.rg2");
  yaml::Node values = yaml::Node::mapping();
  get_value_from_widgets(values, {{"PATH", list}});
  EXPECT_EQ(values.at("PATH").as_text(), "/m/Зима.rst\n/m/b.rg2");
  values.set("PATH", "/x.rst");
  update_widgets(values, {{"PATH", list}});
  EXPECT_EQ(list->get_paths(), (Texts{"/x.rst"}));
  list->clear();
  EXPECT_EQ(list->GetValue(), wxString());
}

TEST_F(PathListPanelTest, MovesFollowTheDropIndexAndADropOnItsOwnPlaceStaysPut) {
  list->set_paths({"a", "b", "c"});
  frame->Layout();
  test::run_gui_for(milliseconds(30));
  const auto rows = list->file_items();
  const wxRect third = rows[2]->GetScreenRect();
  const wxRect first = rows[0]->GetScreenRect();
  // A drop index names a gap between rows, 0 to 3 for three rows. Points above the list or in the
  // upper half of the first row give 0; points in the lower half of the last row or below it give
  // 3.
  EXPECT_EQ(list->_find_drop_index(wxPoint(third.x + 5, third.GetBottom() - 2)), 3);
  EXPECT_EQ(list->_find_drop_index(wxPoint(first.x + 5, first.y - 1)), 0);
  EXPECT_EQ(list->_find_drop_index(wxPoint(first.x + 5, first.y + 1)), 0);
  EXPECT_EQ(list->_find_drop_index(wxPoint(first.x + 5, third.GetBottom() + 50)), 3);

  // Counting restarts after the rows are set, so the totals below come from the moves and the
  // removal.
  changes = 0;
  list->move_row(rows[0], 0);
  EXPECT_EQ(changes, 0);
  list->move_row(rows[0], 1);  // its own lower half
  EXPECT_EQ(list->get_paths(), (Texts{"a", "b", "c"}));
  EXPECT_EQ(changes, 1);
  // The index is counted with the moved row still in place: gap 3 lies after c, so a ends up last.
  list->move_row(rows[0], 3);
  EXPECT_EQ(list->get_paths(), (Texts{"b", "c", "a"}));
  // The rows vector is a snapshot from before the move, so rows[1] is still the row of b.
  list->remove_row(rows[1]);
  EXPECT_EQ(list->get_paths(), (Texts{"c", "a"}));
  EXPECT_EQ(changes, 3);
}

TEST_F(PathListPanelTest, DraggingARowByItsHandleNeedsMoreThanFivePixels) {
  if (!test::pointer_of_its_own()) GTEST_SKIP() << "drives the pointer: runs in gui_pointer_on_own_display";
  list->set_paths({"a", "b", "c"});
  frame->Layout();
  frame->Raise();
  test::run_gui_for(milliseconds(80));
  wxUIActionSimulator simulator;
  const auto rows = list->file_items();
  const wxRect handle = rows[0]->handle()->GetScreenRect();
  const wxPoint start(handle.x + handle.width / 2, handle.y + handle.height / 2);
  // The pause after each move lets the GUI handle the event before its state is checked or the
  // next event is sent.
  const auto step = [&](const wxPoint& point) {
    simulator.MouseMove(point);
    test::run_gui_for(milliseconds(60));
  };
  step(start);
  simulator.MouseDown();
  test::run_gui_for(milliseconds(60));
  step(start + wxPoint(0, 5));
  EXPECT_FALSE(rows[0]->dragging());
  simulator.MouseUp();
  test::run_gui_for(milliseconds(60));
  EXPECT_EQ(list->get_paths(), (Texts{"a", "b", "c"}));

  const wxRect third = rows[2]->GetScreenRect();
  step(start);
  simulator.MouseDown();
  test::run_gui_for(milliseconds(60));
  step(start + wxPoint(0, 6));
  EXPECT_TRUE(rows[0]->dragging());
  // Two pixels above the bottom of the third row is its lower half, so the release lands in gap 3.
  step(wxPoint(start.x, third.GetBottom() - 2));
  simulator.MouseUp();
  test::run_gui_for(milliseconds(100));
  EXPECT_FALSE(rows[0]->dragging());
  EXPECT_EQ(list->get_paths(), (Texts{"b", "c", "a"}));
}

}  // namespace
}  // namespace velto::gui
