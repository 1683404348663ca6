/*
 * Checks how the style helpers colour, size and lay out widgets under a known theme. Each test
 * puts widgets on the fixture's frame, calls a helper and compares the result with
 * UIHelper::get_color, so most expectations follow the palette instead of fixed values. Mouse, key
 * and radio events are built by hand and processed at once, which needs neither a pointer nor
 * focus. The theme is part of the global USER, so the fixture puts the former one back.
 */
#include "presentation/wx/style/ui_helper.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/srchctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui_fixture.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/style/format_radio_group.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/style/wx_color.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

class UIHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_gui();
    previous_theme_ = USER.ui_color.get_theme();
    // The "default" theme: its colours differ from one another more than the dark theme's do.
    USER.ui_color.set_theme("default");
    frame = new wxFrame(nullptr, wxID_ANY, "test", wxDefaultPosition, wxSize(400, 300));
    // Red serves as a marker: a helper that should leave the frame alone must not change it.
    frame->SetBackgroundColour(*wxRED);
  }
  void TearDown() override {
    // Destroy only marks the frame for deletion; the loop run at the end carries it out, together
    // with the frame's children.
    frame->Destroy();
    USER.ui_color.set_theme(previous_theme_);
    test::run_gui_for(std::chrono::milliseconds(20));
  }
  static wxColour theme(const char* name) { return UIHelper::get_color(name); }

  wxFrame* frame = nullptr;

 private:
  std::string previous_theme_;
};

TEST_F(UIHelperTest, ColourByNameFollowsTheCurrentTheme) {
  EXPECT_EQ(theme("BUTTON_PRIMARY"), wxColour(0x33, 0x99, 0xFF));
  EXPECT_EQ(theme("TEXT_HOVER"), theme("DEFAULT"));
  // The same names are looked up again after the switch, so colours must not be cached from the
  // earlier theme.
  USER.ui_color.set_theme("light");
  EXPECT_EQ(theme("TEXT_PRIMARY"), *wxBLACK);
  // Eight hex digits are red, green, blue and alpha: 21, 96, F3, 80 give 33, 150, 243, 128. The
  // three-digit short form is not understood and gives white.
  EXPECT_EQ(wx_color("2196F380"), wxColour(33, 150, 243, 128));
  EXPECT_EQ(wx_color("#123"), *wxWHITE);
}

TEST_F(UIHelperTest, WidgetsAreThemedByTheirKind) {
  auto* search = new wxSearchCtrl(frame, wxID_ANY);
  auto* text = new wxTextCtrl(frame, wxID_ANY);
  auto* check = new wxCheckBox(frame, wxID_ANY, "x");
  auto* scrolled = new wxScrolledWindow(frame, wxID_ANY);
  const wxString choices[] = {"A4", "A3"};
  auto* radio_box = new wxRadioBox(frame, wxID_ANY, to_wx("Формат"), wxDefaultPosition, wxDefaultSize, 2, choices);
  auto* static_box = new wxStaticBox(frame, wxID_ANY, to_wx("Группа"));
  auto* picker = new wxFilePickerCtrl(frame, wxID_ANY);
  auto* native_button = new wxButton(frame, wxID_ANY, "n");
  // Taken before theming, because the native button and the radio box must keep the background
  // they had.
  const wxColour button_before = native_button->GetBackgroundColour();
  const wxColour box_text_before = radio_box->GetBackgroundColour();

  // GetChildren lists direct children only, so the buttons inside the radio box get their colour
  // through the call for the box itself.
  for (wxWindow* widget : frame->GetChildren()) UIHelper::apply_dark_theme(widget);

  for (wxWindow* input : {static_cast<wxWindow*>(search), static_cast<wxWindow*>(text)}) {
    EXPECT_EQ(input->GetBackgroundColour(), theme("INPUT_BACKGROUND"));
    EXPECT_EQ(input->GetForegroundColour(), theme("TEXT_PRIMARY"));
  }
  EXPECT_EQ(check->GetForegroundColour(), theme("TEXT_PRIMARY"));
  EXPECT_EQ(scrolled->GetBackgroundColour(), theme("PANEL_DEFAULT"));
  EXPECT_EQ(radio_box->GetForegroundColour(), theme("TEXT_PRIMARY"));
  EXPECT_EQ(radio_box->GetBackgroundColour(), box_text_before);
  for (wxWindow* button : radio_box->GetChildren()) EXPECT_EQ(button->GetForegroundColour(), theme("TEXT_PRIMARY"));
  EXPECT_EQ(static_box->GetBackgroundColour(), theme("PANEL_DEFAULT"));
  EXPECT_EQ(static_box->GetForegroundColour(), theme("TEXT_PRIMARY"));
  ASSERT_NE(picker->GetPickerCtrl(), nullptr);
  // The colour is expected on the button inside the picker, not on the picker that holds it.
  EXPECT_EQ(picker->GetPickerCtrl()->GetBackgroundColour(), theme("BUTTON_PRIMARY"));
  EXPECT_EQ(native_button->GetBackgroundColour(), button_before);
}

TEST_F(UIHelperTest, ChildrenAreThemedDepthFirstInsidePanels) {
  auto* outer = new wxPanel(frame);
  auto* inner = new wxPanel(outer);
  auto* deep_text = new wxStaticText(inner, wxID_ANY, to_wx("глубоко"));
  auto* frame_text = new wxStaticText(frame, wxID_ANY, to_wx("сверху"));
  // Reaches the text two panels down, while the frame passed in keeps its own red background.
  UIHelper::apply_dark_theme_to_children(frame);
  EXPECT_EQ(outer->GetBackgroundColour(), theme("PANEL_DEFAULT"));
  EXPECT_EQ(inner->GetBackgroundColour(), theme("PANEL_DEFAULT"));
  EXPECT_EQ(deep_text->GetForegroundColour(), theme("TEXT_PRIMARY"));
  EXPECT_EQ(frame_text->GetForegroundColour(), theme("TEXT_PRIMARY"));
  EXPECT_EQ(frame->GetBackgroundColour(), *wxRED);
}

TEST_F(UIHelperTest, StyledButtonsAndHover) {
  ThemedButton* primary = UIHelper::create_styled_button(frame, to_wx("Открыть папку"));
  // Without a size the button gets the minimum height and a width that must exceed 40; an explicit
  // size such as 90 by 40 is used as it is.
  EXPECT_EQ(primary->GetSize().y, UISpacing::BUTTON_MIN_HEIGHT);
  EXPECT_GT(primary->GetSize().x, 40);
  EXPECT_EQ(primary->GetBackgroundColour(), theme("BUTTON_PRIMARY"));
  EXPECT_EQ(primary->GetForegroundColour(), theme("TEXT_PRIMARY"));
  EXPECT_TRUE(primary->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);

  ThemedButton* secondary = UIHelper::create_styled_button(frame, to_wx("Б"), wxSize(90, 40), false);
  EXPECT_EQ(secondary->GetSize(), wxSize(90, 40));
  // The enter and leave events go straight to the button's handlers. Leaving must bring back the
  // secondary colour and not the primary one.
  wxMouseEvent enter(wxEVT_ENTER_WINDOW);
  secondary->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(secondary->GetBackgroundColour(), theme("BUTTON_SECONDARY_HOVER"));
  EXPECT_EQ(secondary->GetForegroundColour(), theme("TEXT_PRIMARY"));
  wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
  secondary->GetEventHandler()->ProcessEvent(leave);
  EXPECT_EQ(secondary->GetBackgroundColour(), theme("BUTTON_SECONDARY"));

  ThemedButton* flat = UIHelper::create_flat_button(frame, "x");
  // The label gets a blank on each side.
  EXPECT_EQ(flat->GetLabel(), " x ");
  EXPECT_EQ(flat->GetSize(), wxSize(24, 22));

  // A click sends the button event; a disabled button sends none.
  int clicks = 0;
  primary->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
  // The space key stands for a click. It is sent once while the button is enabled and once after
  // Disable, so the count must stop at 1.
  wxKeyEvent space(wxEVT_KEY_DOWN);
  space.m_keyCode = WXK_SPACE;
  primary->GetEventHandler()->ProcessEvent(space);
  primary->Disable();
  primary->GetEventHandler()->ProcessEvent(space);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIHelperTest, HoverWithTextColours) {
  auto* panel = new wxPanel(frame);
  // The colours are background, hover background, text and hover text, in that order; leaving must
  // restore both the background and the text.
  UIHelper::bind_hover_effects(panel, *wxBLUE, *wxGREEN, *wxWHITE, *wxBLACK);
  wxMouseEvent enter(wxEVT_ENTER_WINDOW);
  panel->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(panel->GetBackgroundColour(), *wxGREEN);
  EXPECT_EQ(panel->GetForegroundColour(), *wxBLACK);
  wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
  panel->GetEventHandler()->ProcessEvent(leave);
  EXPECT_EQ(panel->GetBackgroundColour(), *wxBLUE);
  EXPECT_EQ(panel->GetForegroundColour(), *wxWHITE);
}

TEST_F(UIHelperTest, BorderedWidgetShowsItsFrameColourAroundTheInnerWidget) {
  // The factory is handed the border as parent, which makes the inner widget its child, so the two
  // move and are destroyed together.
  auto [inner, border] = UIHelper::create_bordered_widget(
      frame, [](wxWindow* parent) { return new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxSize(100, 24)); });
  EXPECT_EQ(inner->GetParent(), border);
  EXPECT_EQ(border->GetBackgroundColour(), theme("BORDER_LIGHT"));
  border->Fit();
  border->Layout();
  EXPECT_EQ(inner->GetPosition(), wxPoint(1, 1));
  // One pixel of border shows on each side: an inner widget of 100 by 24 needs a border of 102 by
  // 26.
  EXPECT_EQ(border->GetSize(), inner->GetSize() + wxSize(2, 2));
}

TEST_F(UIHelperTest, StyledPanelsAndTexts) {
  EXPECT_EQ(UIHelper::create_styled_panel(frame)->GetBackgroundColour(), theme("PANEL_DEFAULT"));
  // The second argument selects between the panel colour and the theme's DEFAULT colour.
  EXPECT_EQ(UIHelper::create_styled_panel(frame, false)->GetBackgroundColour(), theme("DEFAULT"));
  auto* secondary = UIHelper::create_styled_static_text(frame, to_wx("подсказка"), UIFonts::small(), false);
  EXPECT_EQ(secondary->GetForegroundColour(), theme("TEXT_SECONDARY"));
  EXPECT_EQ(secondary->GetFont().GetPointSize(), 9);
  EXPECT_EQ(UIFonts::title().GetPointSize(), 18);
  EXPECT_EQ(UIFonts::title().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(UIFonts::body_heading().GetWeight(), wxFONTWEIGHT_NORMAL);
}

TEST_F(UIHelperTest, LayoutParentsRecomputesTheScrollableSize) {
  auto* scrolled = new wxScrolledWindow(frame, wxID_ANY);
  scrolled->SetScrollRate(0, 4);
  auto* block = new wxPanel(scrolled);
  // 600 is twice the frame's height, so the content has to scroll.
  block->SetMinSize(wxSize(50, 600));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(block);
  scrolled->SetSizer(sizer);
  frame->Layout();
  scrolled->FitInside();
  EXPECT_GE(scrolled->GetVirtualSize().y, 600);
  block->Hide();
  // Hiding a window does not lay out its parents again. The call starts from the hidden block and
  // must shrink the virtual height of the scrolled window above it.
  UIHelper::layout_parents(block);
  EXPECT_LT(scrolled->GetVirtualSize().y, 600);
}

TEST_F(UIHelperTest, RadioGroupAnswersLikeARadioBox) {
  wxArrayString choices;
  choices.Add("A4");
  choices.Add("A3");
  auto* group = new FormatRadioGroup(frame, to_wx("Формат листа"), choices);
  EXPECT_EQ(group->GetSelection(), 0);
  EXPECT_EQ(group->GetStringSelection(), "A4");
  // An index outside the two choices is ignored and the earlier selection stays.
  group->SetSelection(5);
  EXPECT_EQ(group->GetSelection(), 0);
  group->SetSelection(1);
  EXPECT_EQ(group->GetStringSelection(), "A3");
  EXPECT_EQ(group->FindString("A3"), 1);
  EXPECT_EQ(group->FindString("A5"), wxNOT_FOUND);
  EXPECT_EQ(group->GetBackgroundColour(), theme("PANEL_DEFAULT"));
  EXPECT_EQ(group->buttons()[1]->GetForegroundColour(), theme("TEXT_PRIMARY"));

  // Starts at -1 because the expected index is 0, which would otherwise not show that the handler
  // ran.
  int box_index = -1;
  int box_id = 0;
  bool button_handler_ran = false;
  // Bound on the frame to check that the group's event travels up to its parent, carrying the
  // group's id and not that of the button.
  frame->Bind(wxEVT_RADIOBOX, [&](wxCommandEvent& event) {
    box_index = event.GetInt();
    box_id = event.GetId();
  });
  group->buttons()[0]->Bind(wxEVT_RADIOBUTTON, [&](wxCommandEvent& event) {
    button_handler_ran = true;
    // Without Skip the event would stop here. A caller's own handler on a button must not keep the
    // group from sending its radio-box event.
    event.Skip();
  });
  // The second choice is still the one set above, so the index 0 must come from the button that
  // sent the event.
  wxCommandEvent click(wxEVT_RADIOBUTTON, group->buttons()[0]->GetId());
  click.SetEventObject(group->buttons()[0]);
  group->buttons()[0]->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(box_index, 0);
  EXPECT_EQ(box_id, group->GetId());
  EXPECT_TRUE(button_handler_ran);

  // The label is optional; no choices give an empty selection text.
  auto* empty = new FormatRadioGroup(frame, "", wxArrayString());
  // With neither label nor choices the group creates no child windows, and asking for its text
  // must still work.
  EXPECT_EQ(empty->GetChildren().size(), 0u);
  EXPECT_EQ(empty->GetStringSelection(), "");
}

}  // namespace
}  // namespace velto::gui
