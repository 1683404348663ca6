/*
 * Tests the block that lists a card's chosen regions, the dialog that picks them, and the AI
 * helper check box. The block builds its widgets on a card's panel and takes its regions from the
 * card's value mapping. The tests read results back from the static texts in regions_panel, the
 * border colour and that mapping. One test follows the whole path, from the button through the
 * modal dialog to the stored list.
 */
#include "presentation/wx/wx_mixin/panel_task/blocks/region_selector.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "application/panel_data/panel_data.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

// Walks direct children only. wxDynamicCast gives null for other window classes, so only static
// texts are collected, in child order, and comparing with a vector checks the order as well.
std::vector<std::string> labels(wxWindow* panel) {
  std::vector<std::string> texts;
  for (wxWindow* child : panel->GetChildren())
    if (auto* text = wxDynamicCast(child, wxStaticText)) texts.push_back(gui::from_wx(text->GetLabel()));
  return texts;
}

// Depth-first search: a child is tested before its own descendants, and the parent passed in is
// not tested itself. Returns null when no ThemedButton carries the label.
wxWindow* button_labelled(wxWindow* parent, const std::string& label) {
  for (wxWindow* child : parent->GetChildren()) {
    if (wxDynamicCast(child, gui::ThemedButton) != nullptr && gui::from_wx(child->GetLabel()) == label) return child;
    if (wxWindow* inner = button_labelled(child, label)) return inner;
  }
  return nullptr;
}

class RegionSelectorTest : public WorkspaceTest {
 protected:
  gui::PanelTask& host() { return insert(SELECTION); }
};

TEST_F(RegionSelectorTest, ListShowsTheChosenRegionsInStoredOrderAndMarksAnEmptyChoice) {
  gui::PanelTask& card = host();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Passing false leaves the panel's previous sizer undeleted, so pointers to it stay valid. The
  // panel owns the new one.
  card.panel_task->SetSizer(sizer, false);
  const gui::RegionSelector selector = gui::add_region_selector(card, card.panel_task, sizer);
  // Adding the block must leave a sequence under the key even when nothing has been chosen.
  EXPECT_TRUE(card.value.at("COMBO_REGION_NAME").is_sequence());
  EXPECT_EQ(labels(selector.regions_panel),
            std::vector<std::string>{"Регионы не выбраны (будут загружены базовые данные)"});
  EXPECT_EQ(selector.region_btn_border->GetBackgroundColour(), gui::UIHelper::get_color("OFF"));

  // A name not among the offered regions is kept and shown.
  card.value.set("COMBO_REGION_NAME", yaml::Node::sequence({"Москва", "Атлантида"}));
  // The value was written directly, so the display is refreshed by hand. The labels must keep the
  // stored order: sorting would put Атлантида before Москва.
  gui::refresh_region_display(card, selector);
  EXPECT_EQ(labels(selector.regions_panel),
            (std::vector<std::string>{"Выбранные регионы:", "• Москва", "• Атлантида"}));
  EXPECT_EQ(selector.region_btn_border->GetBackgroundColour(), gui::UIHelper::get_color("BORDER_LIGHT"));
}

TEST_F(RegionSelectorTest, DialogPutsKnownChosenNamesFirstInCodePointOrder) {
  // Атлантида is not an offered region, so it neither lengthens the list nor appears in the
  // selection. The other two come back sorted, although Тверская область was passed first.
  gui::RegionSelectionDialog dialog(frame, {"Тверская область", "Атлантида", "Москва"});
  const std::vector<std::string> shown = dialog.shown_names();
  ASSERT_EQ(shown.size(), panel_data::REGION_NAMES().size());
  EXPECT_EQ(dialog.get_selection(), (std::vector<std::string>{"Москва", "Тверская область"}));
  EXPECT_EQ(shown[0], "Москва");
  EXPECT_EQ(shown[1], "Тверская область");
  // The first two entries are the chosen group, so the check for sorted order starts after them.
  // The list as a whole need not be sorted.
  EXPECT_TRUE(std::is_sorted(shown.begin() + 2, shown.end()));
  // A click on another entry moves it into the chosen group at once.
  const int index = dialog.list()->FindString(gui::to_wx("Алтайский край"));
  dialog.list()->SetSelection(index);
  // SetSelection() sends no event, so the click is built and sent by hand, with the list as its
  // source.
  wxCommandEvent click(wxEVT_LISTBOX, dialog.list()->GetId());
  click.SetEventObject(dialog.list());
  dialog.list()->ProcessWindowEvent(click);
  EXPECT_EQ(dialog.get_selection(), (std::vector<std::string>{"Алтайский край", "Москва", "Тверская область"}));
  EXPECT_EQ(dialog.shown_names()[0], "Алтайский край");
}

// The button opens the dialog over the card: Отмена keeps the stored list, ОК replaces it, names
// unknown to the dialog included.
TEST_F(RegionSelectorTest, OkReplacesTheStoredListAndCancelKeepsIt) {
  gui::PanelTask& card = host();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  card.panel_task->SetSizer(sizer, false);
  const gui::RegionSelector selector = gui::add_region_selector(card, card.panel_task, sizer);
  card.value.set("COMBO_REGION_NAME", yaml::Node::sequence({"Москва", "Атлантида"}));
  wxWindow* open = button_labelled(selector.region_btn_border, "Выбрать энергосистемы (регионы)");
  ASSERT_NE(open, nullptr);
  const auto answer_with = [&](const char* button) {
    // The callback drives the dialog itself: it picks a region, then clicks the named button to
    // close it. The hook is local, so each pass sees only its own dialog.
    ScriptedModalHook hook({wxID_NONE}, [button](wxDialog* dialog) {
      auto* regions = static_cast<gui::RegionSelectionDialog*>(dialog);
      if (std::string(button) == "ОК") {
        // The wait lets the dialog paint before its picture is taken.
        run_gui_for(std::chrono::milliseconds(100));
        screenshot_of(dialog, "region_dialog");
      }
      wxListBox* list = regions->list();
      list->SetSelection(list->FindString(gui::to_wx("Алтайский край")));
      wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
      chosen.SetEventObject(list);
      list->ProcessWindowEvent(chosen);
      click_window(button_labelled(dialog, button));
    });
    click_window(open);
    EXPECT_EQ(hook.seen().size(), 1u);
  };
  // Отмена goes first, so ОК starts from the same stored list. There Москва is preselected,
  // Алтайский край is added by the click, and Атлантида drops out because the dialog does not
  // offer it.
  answer_with("Отмена");
  EXPECT_EQ(gui::chosen_regions(card.value), (std::vector<std::string>{"Москва", "Атлантида"}));
  answer_with("ОК");
  EXPECT_EQ(gui::chosen_regions(card.value), (std::vector<std::string>{"Алтайский край", "Москва"}));
}

TEST_F(RegionSelectorTest, AiCheckBoxKeepsAStoredFalseAndDefaultsOn) {
  for (const auto& [stored, expected] : std::vector<std::pair<std::optional<bool>, bool>>{
           {std::nullopt, true}, {false, false}, {true, true}}) {
    gui::PanelTask& card = host();
    // A missing value stands for a card without the key. It is erased explicitly, so a value the
    // card started with cannot hide the default.
    if (stored) card.value.set("AI_HELPER", *stored);
    else card.value.erase("AI_HELPER");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    card.panel_task->SetSizer(sizer, false);
    gui::add_ai_helper_checkbox(card, card.panel_task, sizer);
    // The box is expected as the last entry in card.widgets, since the call just above registers
    // it there.
    auto* box = wxDynamicCast(card.widgets.back().second, wxCheckBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(card.widgets.back().first, "AI_HELPER");
    EXPECT_EQ(box->GetValue(), expected);
    EXPECT_EQ(gui::from_wx(box->GetLabel()), "ИИ помощник");
  }
}

}  // namespace
}  // namespace velto::test
