/*
 * Checks the small widgets that make up an editor row, each placed alone on a bare frame. Clicks
 * are made by sending a mouse event straight to the widget, and results are read from its size,
 * colour, look or emitted events. The status dot works on a timer, so its tests run the GUI loop
 * until the look changes or a time limit passes.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "presentation/gui_fixture.h"
#include "presentation/wx/wx_mixin/panel_task/edit/cond_popup.h"
#include "presentation/wx/wx_text.h"

namespace velto::test {
namespace {

class RowWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_gui();
    frame = new wxFrame(nullptr, wxID_ANY, "Строки");
    panel = new wxPanel(frame);
    frame->Show();
  }
  void TearDown() override {
    // Destroy on a frame only queues the deletion, so the loop has to run for a moment to carry it
    // out. The panel and its child widgets go with the frame.
    frame->Destroy();
    run_gui_for(std::chrono::milliseconds(20));
  }
  // ProcessEvent runs the handlers before it returns, so a test can check the result on the next
  // line.
  static void press(wxWindow* window) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(down);
  }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
};

TEST_F(RowWidgetsTest, FieldWidthFollowsTextOrHintWithAMinimum) {
  auto* field = new wxTextCtrl(panel, wxID_ANY);
  gui::auto_size(field);
  EXPECT_EQ(field->GetMinSize().GetWidth(), gui::MIN_FIELD_W);
  field->ChangeValue("x");
  gui::auto_size(field);
  EXPECT_EQ(field->GetMinSize().GetWidth(), gui::MIN_FIELD_W);
  field->ChangeValue(wxString());
  // With no text in the field the hint sets the width: its measured extent plus FIELD_PAD.
  field->SetHint(gui::to_wx("комментарий к строке фильтра"));
  gui::auto_size(field);
  EXPECT_EQ(field->GetMinSize().GetWidth(),
            field->GetTextExtent(field->GetHint()).GetWidth() + gui::FIELD_PAD);
}

TEST_F(RowWidgetsTest, HiddenButtonsEmitNothingAndStayHiddenOnANewBackground) {
  auto* button = new gui::DelBtn(panel, *wxWHITE);
  int clicks = 0;
  button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
  press(button);
  EXPECT_EQ(clicks, 0);
  button->update_bg(*wxLIGHT_GREY);
  // A hidden button is one whose foreground equals its background, so a new background must
  // recolour the foreground too or the button would show.
  EXPECT_EQ(button->GetForegroundColour(), *wxLIGHT_GREY);
  button->set_shown(true);
  press(button);
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(button->GetForegroundColour(), *wxLIGHT_GREY);
}

TEST_F(RowWidgetsTest, StarEmitsOnClickOnly) {
  auto* star = new gui::StarToggle(panel);
  std::vector<int> states;
  star->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& event) { states.push_back(event.GetInt()); });
  star->SetValue(true);
  EXPECT_TRUE(states.empty());
  // The star was set to true in code, so the first press gives 0 and the second gives 1.
  press(star);
  press(star);
  EXPECT_EQ(states, (std::vector<int>{0, 1}));
}

TEST_F(RowWidgetsTest, DotChecksOnceAfterTheLastScheduleAndResetCancels) {
  auto* dot = new gui::StatusDot(panel);
  // Nine unfinished texts are followed by one good one. Each schedule replaces the text before it,
  // so the last decides the look.
  for (int i = 0; i < 10; ++i) dot->schedule(i < 9 ? "изменить [1" : "расчет");
  EXPECT_TRUE(dot->pending());
  ASSERT_TRUE(run_gui_until([&] { return dot->look() == gui::StatusDot::Look::recognised; }, std::chrono::seconds(3)));
  dot->schedule("изменить [1");
  ASSERT_TRUE(run_gui_until([&] { return dot->look() == gui::StatusDot::Look::idle; }, std::chrono::seconds(3)));
  dot->set_disabled(true);
  // While the dot is disabled the text is kept but no check is started. Enabling it again starts
  // the check for that text.
  dot->schedule("расчет");
  EXPECT_FALSE(dot->pending());
  EXPECT_EQ(dot->look(), gui::StatusDot::Look::disabled);
  dot->set_disabled(false);
  EXPECT_TRUE(dot->pending());
  dot->reset();
  EXPECT_FALSE(dot->pending());
  // Waits so that a check which survived reset would have time to show itself as recognised.
  run_gui_for(std::chrono::milliseconds(400));
  EXPECT_NE(dot->look(), gui::StatusDot::Look::recognised);
}

TEST_F(RowWidgetsTest, ConditionPopupHandsOverTheChosenConditionAndClosesOnce) {
  std::vector<std::string> chosen;
  auto* popup = new gui::CondPopup(panel, [&](const std::string& condition) { chosen.push_back(condition); });
  popup->Popup();
  EXPECT_EQ(popup->list()->GetCount(), 14u);
  // Index 13 is the last of the 14 entries. Choosing it closes the popup, so the callback has run
  // once by the end.
  popup->choose(13);
  popup->choose(0);  // closed already: nothing more
  popup->Dismiss();
  EXPECT_EQ(chosen, (std::vector<std::string>{"15:vras > 100*"}));
  EXPECT_FALSE(popup->IsShown());
  run_gui_for(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace velto::test
