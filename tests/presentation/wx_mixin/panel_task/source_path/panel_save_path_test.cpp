/*
 * Checks that a save-path card shows the picker matching the kind of source selected in the
 * workspace's source block. The fixture registers the card type, inserts cards through the manager
 * and clicks the block's radio buttons by sending their events by hand. The tests then read the
 * card's shown kind, stored values and validation result, so the path under test runs from a radio
 * event in one panel to the widgets of another.
 */
#include "presentation/wx/wx_mixin/panel_task/source_path/panel_save_path.h"

#include <gtest/gtest.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

constexpr std::size_t SAVE_FOLDER_ALL = 0;
constexpr std::size_t SAVE_FOLDER = 1;
constexpr std::size_t SAVE_FILE = 2;

class SavePathTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    gui::register_panel_type(gui::PanelSavePath::panel_type());
    WorkspaceTest::SetUp();
  }
  gui::PanelSavePath& add_save_card() {
    const gui::PanelType* type = nullptr;
    for (const gui::PanelType* each : gui::ALL_PANELS())
      if (each->class_name == "PanelSavePath") type = each;
    return dynamic_cast<gui::PanelSavePath&>(manager().insert_task_by_class(*type, -1));
  }
  void click_radio(wxRadioButton* button) {
    // SetValue changes the button without raising an event, so the click is sent separately and
    // travels up through the parent windows.
    button->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  void click_source(std::size_t kind) { click_radio(workspace->source_path.radio(kind)); }
  static wxDirPickerCtrl* folder_picker(gui::PanelSavePath& card, const char* key) {
    for (const auto& [name, widget] : card.widgets)
      if (name == key) return wxDynamicCast(widget, wxDirPickerCtrl);
    return nullptr;
  }
};

TEST_F(SavePathTest, CardsFollowTheBlockAndKeepHiddenPaths) {
  click_source(SAVE_FOLDER);
  gui::PanelSavePath& first = add_save_card();
  gui::PanelSavePath& second = add_save_card();
  EXPECT_EQ(first.shown_kind(), "FOLDER");
  folder_picker(first, "FOLDER")->SetPath("/out");
  click_source(SAVE_FILE);
  EXPECT_EQ(first.shown_kind(), "FILE");
  EXPECT_EQ(second.shown_kind(), "FILE");
  // The card now shows FILE, yet its map still holds the hidden FOLDER path; a save must not lose
  // it.
  const yaml::Node values = first.get_dict_task();
  EXPECT_EQ(values.at("FOLDER").as_text(), "/out");
  EXPECT_EQ(values.at("FILE").as_text(), "");
  EXPECT_TRUE(values.contains("FOLDER_ALL"));
}

TEST_F(SavePathTest, OtherRadioButtonsOfTheWindowChangeNothing) {
  gui::PanelSavePath& card = add_save_card();
  EXPECT_EQ(card.shown_kind(), "FOLDER_ALL");
  // A format radio group of another card: ids outside 1-3.
  auto* word = new wxRadioButton(card.panel_task, wxID_ANY, "docx", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  // This button joins the group begun by the one above, apart from the source block's radio
  // buttons.
  auto* pdf = new wxRadioButton(card.panel_task, wxID_ANY, "pdf");
  click_radio(pdf);
  click_radio(word);
  EXPECT_EQ(card.shown_kind(), "FOLDER_ALL");
}

TEST_F(SavePathTest, OnlyTheShownPickerIsRequired) {
  click_source(SAVE_FOLDER);
  gui::PanelSavePath& card = add_save_card();
  folder_picker(card, "FOLDER")->SetPath("/out");
  EXPECT_TRUE(card.validate_all_fields());
  click_source(SAVE_FILE);
  // The rules depend on the kind shown: the filled FOLDER picker passed above, and now the empty
  // FILE picker is the one judged.
  const gui::FieldRules rules = card.get_field_rules();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].first, "FILE");
  EXPECT_FALSE(card._validate_field("FILE"));
  wxWindow* file = nullptr;
  for (const auto& [name, widget] : card.widgets)
    if (name == "FILE") file = widget;
  EXPECT_EQ(gui::from_wx(card.validation_border(file)->GetToolTipText()), "Обязательное поле");
  EXPECT_EQ(card.validation_border(file)->GetBackgroundColour(), gui::UIHelper::get_color("OFF"));
  EXPECT_FALSE(card.validate_all_fields());
}

TEST_F(SavePathTest, DestroyedCardIgnoresLaterClicks) {
  add_save_card();
  manager().delete_panel(card(0));
  // The source block outlives the card, so these events would reach a destroyed object if the card
  // had left its handler behind.
  click_source(SAVE_FILE);
  click_source(SAVE_FOLDER);
  EXPECT_TRUE(manager().tasks.empty());
}

}  // namespace
}  // namespace velto::test
