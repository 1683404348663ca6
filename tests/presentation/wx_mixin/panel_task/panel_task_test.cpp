/*
 * Exercises the shared card base on small test types: validation with its coloured border and
 * tooltip, the help button, switching off, pasting, the input factory and collapsing. A widget's
 * text is set silently, so tests then call a validation method or send a focus event to have the
 * card judge it. The outcome is read from the border that the factory put around the widget and
 * from the tooltips. The path list is the exception, being made without the factory and having no
 * border.
 */
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "application/task/keys_task_panel.h"
#include "application/task/task_panels.h"
#include "core/error/error.h"
#include "core/rastr_expr/selection_validator.h"
#include "core/text/path_text.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/wx/help/panel_docs_urls.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "workspace_fixture.h"

namespace velto::test {
namespace {

using PanelTaskTest = WorkspaceTest;

// Looks the key up among the card's registered widgets, and gives null when it is missing.
wxWindow* field_of(gui::PanelTask& card, std::string_view key) {
  for (const auto& [name, widget] : card.widgets)
    if (name == key) return widget;
  return nullptr;
}

std::string tooltip_of(wxWindow* window) {
  // A window without a tooltip gives an empty string, so a missing tooltip and an empty one
  // compare equal.
  return window->GetToolTip() != nullptr ? std::string(window->GetToolTipText().utf8_str()) : std::string();
}

// A stand-in that only makes fields with the factory.
class FactoryCard final : public gui::PanelTask {
 public:
  using PanelTask::PanelTask;
  void fill(wxSizer*, wxWindow*) override {}
};

TEST_F(PanelTaskTest, ACommentOnlyRequiredTextIsRedWithTheRequiredMessage) {
  gui::PanelTask& card = insert(REQUIRED_TEXT);
  auto* text = static_cast<wxTextCtrl*>(field_of(card, "VALUE"));
  wxPanel* frame = card.validation_border(text);
  ASSERT_NE(frame, nullptr);
  // placed blank: a required field is judged at once
  EXPECT_EQ(frame->GetBackgroundColour(), gui::UIHelper::get_color("OFF"));
  // ChangeValue sends no text event, so the border and tooltip are refreshed by the validation
  // call below and not by this line.
  text->ChangeValue(wxString::FromUTF8("# только комментарий\n   # ещё"));
  // Each comment is cut from its # to the end of the line, leaving a newline and three spaces.
  // That is only white space, so the required field still counts as blank.
  EXPECT_EQ(card._get_field_value("VALUE"), "\n   ");
  EXPECT_FALSE(card._validate_field("VALUE"));
  EXPECT_EQ(frame->GetBackgroundColour(), gui::UIHelper::get_color("OFF"));
  EXPECT_EQ(tooltip_of(text), "Обязательное поле");
  EXPECT_EQ(tooltip_of(frame), "Обязательное поле");
  // Here "sel=1" remains once the comment is cut, so the field passes.
  text->ChangeValue(wxString::FromUTF8("sel=1 # узлы"));
  EXPECT_TRUE(card.validate_all_fields());
  EXPECT_EQ(frame->GetBackgroundColour(), gui::UIHelper::get_color("BORDER_LIGHT"));
  // The error text replaced the widget's own tooltip, which must come back when the field becomes
  // valid.
  EXPECT_EQ(tooltip_of(text), "Команды изменения");
}

TEST_F(PanelTaskTest, AMalformedSelectionShowsTheCheckersMessageUntilCorrected) {
  gui::PanelTask& card = insert(SELECTION);
  auto* selection = static_cast<wxTextCtrl*>(field_of(card, "AUTO_CHOICE_SEL"));
  wxPanel* frame = card.validation_border(selection);
  EXPECT_EQ(frame->GetBackgroundColour(), gui::UIHelper::get_color("BORDER_LIGHT")) << "an empty optional field";
  selection->ChangeValue("na=(1");
  // Leaving the field is what triggers the check, as ChangeValue alone is silent. The same event
  // object is sent again after the correction.
  wxFocusEvent left(wxEVT_KILL_FOCUS, selection->GetId());
  left.SetEventObject(selection);
  selection->GetEventHandler()->ProcessEvent(left);
  EXPECT_EQ(frame->GetBackgroundColour(), gui::UIHelper::get_color("OFF"));
  // The tooltip is compared with the checker's own message, so a change of its wording does not
  // break this test.
  EXPECT_EQ(tooltip_of(selection), rastr_expr::validate_rastr_selection("na=(1").error);
  EXPECT_FALSE(card.validate_all_fields());
  selection->ChangeValue("na=1");
  selection->GetEventHandler()->ProcessEvent(left);
  EXPECT_EQ(frame->GetBackgroundColour(), gui::UIHelper::get_color("BORDER_LIGHT"));
  EXPECT_EQ(tooltip_of(selection), "Выборка узлов");
}

TEST_F(PanelTaskTest, AFilledPathListPassesItsRuleAfterTheOwnersNotification) {
  gui::PanelTask& card = insert(PATH_LIST);
  auto* paths = dynamic_cast<gui::PathListPanel*>(field_of(card, "PATH"));
  ASSERT_NE(paths, nullptr);
  EXPECT_FALSE(card.validate_all_fields());
  // Inserting the card may have been counted already, so counting restarts just before the edit.
  reset_counts();
  // Two paths added in one call make one notification, hence a dirty count of 1 and not 2.
  paths->add_paths({"/tmp/one.xlsx", "/tmp/two.xlsx"});
  EXPECT_EQ(card._get_field_value("PATH"), "/tmp/one.xlsx\n/tmp/two.xlsx");
  EXPECT_EQ(card.validation_border(paths), nullptr) << "made without the factory";
  EXPECT_EQ(tooltip_of(paths), "");
  EXPECT_TRUE(card.validate_all_fields());
  EXPECT_EQ(dirty_count, 1) << "a list change is a user edit";
}

// The card's "?" goes to its documentation section; where nothing opens it, the address is shown.
TEST_F(PanelTaskTest, TheHelpButtonNamesItsAddressWhenNoBrowserOpensIt) {
  gui::PanelTask& card = insert(SELECTION);
  auto dialogs = std::make_shared<ScriptedDialogs>();
  const InstalledDialogs installed(dialogs);
  TempDir programs("velto-failing-opener");
  // The script stands in for the desktop opener and fails with code 3. Its interpreter is given by
  // absolute path, so it still runs when PATH holds nothing but this folder.
  write_file(programs / "xdg-open", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(programs / "xdg-open", std::filesystem::perms::owner_all);
  // PATH is replaced, not extended, so that no real opener can be found and start a browser.
  const ScopedEnv path("PATH", text::path_text(programs.path()));
  wxWindow* help = field_of(card, gui::PanelTask::HELP_PANEL);
  ASSERT_NE(help, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, help->GetId());
  click.SetEventObject(help);
  help->GetEventHandler()->ProcessEvent(click);
  const auto shown = dialogs->shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Справка");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // whatever follows the address is left open.
  EXPECT_EQ(shown[0].text.rfind("Не удалось открыть справку " + gui::docs_url_for_panel(SELECTION, "calc"), 0), 0u)
      << shown[0].text;
}

// Each call to clic_panel_disable flips the state. A card that is off keeps its fields enabled and
// its content visible, so it can still be edited; the difference shows in the button and in the
// saved flag.
TEST_F(PanelTaskTest, SwitchingOffChangesOnlyTheButtonAndIsStored) {
  gui::PanelTask& card = insert(SELECTION);
  auto* button = field_of(card, enum_name(KeysTaskPanel::DISABLE_PANEL));
  card.clic_panel_disable();
  EXPECT_EQ(button->GetLabel(), wxString::FromUTF8(" Откл. "));
  EXPECT_EQ(button->GetBackgroundColour(), gui::UIHelper::get_color("OFF"));
  EXPECT_TRUE(field_of(card, "AUTO_CHOICE_SEL")->IsEnabled());
  EXPECT_TRUE(card.panel_task->IsShown());
  EXPECT_TRUE(manager().get_dict_tasks().entries()[0].values->at(enum_name(KeysTaskPanel::DISABLE_PANEL)).as_bool());
  card.clic_panel_disable();
  EXPECT_EQ(button->GetLabel(), wxString::FromUTF8(" Вкл. "));
}

TEST_F(PanelTaskTest, APasteLandsAtTheCaretOfTheSecondLine) {
  gui::PanelTask& card = insert(REQUIRED_TEXT);
  wxTextCtrl* text = card.widget_with_menu_paste_text;
  text->ChangeValue("abc\ndefg");
  // Column 2 of the second line, between "de" and "fg". The position is computed by the control
  // because it also counts the line break before it.
  const long caret = text->XYToPosition(2, 1);
  // "fg" is selected, yet it survives the paste: the text goes in at the start of the selection
  // and replaces nothing.
  text->SetSelection(caret, caret + 2);
  card.insert_text("na=1");
  EXPECT_EQ(std::string(text->GetValue().utf8_str()), "abc\ndena=1fg");
  // The caret ends after the four inserted characters.
  EXPECT_EQ(text->GetInsertionPoint(), caret + 4);
}

TEST_F(PanelTaskTest, FactoryMakesClampedSpinBoxesAndRefusesOtherKinds) {
  FactoryCard card(test_type(RESULT), workspace.get());
  // The parent panel belongs to frame, which destroys it as wxWidgets does with child windows.
  auto* parent = new wxPanel(frame);
  // Values are held within 0 to 100, so 150 becomes 100 and -5 becomes 0. Surrounding spaces are
  // ignored, and text that is no number, like empty text, gives 0.
  const std::vector<std::pair<std::string, int>> starts{{"150", 100}, {"", 0}, {"abc", 0}, {" 42 ", 42}, {"-5", 0}};
  for (const auto& [start, shown] : starts) {
    gui::StyledInputOptions options;
    options.value = start;
    auto [field, border] = card.create_styled_input(parent, wxCLASSINFO(wxSpinCtrl), options);
    EXPECT_EQ(static_cast<wxSpinCtrl*>(field)->GetValue(), shown) << "'" << start << "'";
    // The border returned by the factory must be the one the card later looks up to show errors.
    EXPECT_EQ(card.validation_border(field), border);
  }
  try {
    // An unsupported class must raise an error naming it, not return an empty pair.
    card.create_styled_input(parent, wxCLASSINFO(wxGauge));
    FAIL() << "a gauge was made";
  } catch (const ValueError& error) {
    EXPECT_STREQ(error.what(), "Неподдерживаемый тип виджета: wxGauge");
  }
  gui::StyledPickerOptions options;
  options.tooltip = "Файл модели";
  auto [picker, border] = card.create_styled_picker(parent, wxCLASSINFO(wxFilePickerCtrl), options);
  EXPECT_EQ(card.own_tooltip(picker), "Файл модели");
  EXPECT_EQ(card.validation_border(picker), border);
}

TEST_F(PanelTaskTest, ThePanelBaseWithoutFieldsRefusesToBePlaced) {
  gui::PanelTask bare(test_type(RESULT), workspace.get());
  EXPECT_EQ(bare.to_string(), std::string("PanelTask: ") + RESULT);
  // The base class supplies no fields of its own, so placing it must fail; a usable card has to
  // override fill.
  EXPECT_THROW(bare.add(manager().root_sizer, manager().root_panel), NotImplementedError);
}

TEST_F(PanelTaskTest, ACollapsedCardHidesItsContentAndExpandsAgain) {
  gui::PanelTask& card = insert(SELECTION);
  // The first call collapses the card and the second expands it; panel_task is the part that
  // hides.
  card.clic_panel_visibility();
  EXPECT_FALSE(card.panel_task->IsShown());
  EXPECT_TRUE(card.collapsed());
  card.clic_panel_visibility();
  EXPECT_TRUE(card.panel_task->IsShown());
}

}  // namespace
}  // namespace velto::test
