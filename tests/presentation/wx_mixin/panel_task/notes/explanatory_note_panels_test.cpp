/*
 * Checks the explanatory note cards: which rows the chosen format shows, which flag is derived
 * from it, and what is restored from stored values. The radio group picks between two
 * descriptions, and GROUP_BY_CONTROLLED_ELEMENTS follows that choice when the card is read.
 * Loading can go the other way, from a stored flag to a format. The database and short-circuit
 * notes are checked for their starting values and required fields.
 */
#include "presentation/wx/wx_mixin/panel_task/notes/explanatory_note_panels.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include "presentation/wx/style/format_radio_group.h"
#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

constexpr const char* FULL = "Описание по отключаемым элементам";
constexpr const char* MAXIMUM = "Описание по контролируемым элементам (максимальная загрузка)";

class ExplanatoryNoteTest : public WorkspaceTest {
 protected:
  gui::PanelTask& add(gui::PanelType type) { return manager().insert_task_by_class(kept.keep(std::move(type)), -1); }
  KeptTypes kept;
  // Picks a format by its index in the group, 0 being the full description and 1 the maximum load.
  // The index is not checked, so it must be below the number of buttons.
  static void choose_format(gui::PanelExplanatoryNoteBase& card, int index) {
    gui::FormatRadioGroup* group = card.format_radio();
    wxRadioButton* button = group->buttons()[static_cast<std::size_t>(index)];
    button->SetValue(true);
    // SetValue on a wxRadioButton sends no event, so the click's event is sent by hand; otherwise
    // the card's handler would not run and the rows would stay as they were.
    wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }
};

TEST_F(ExplanatoryNoteTest, TheFormatDecidesTheShownRowsAndTheDerivedFlag) {
  auto& card = dynamic_cast<gui::PanelExplanatoryNoteBase&>(
      add(gui::PanelExplanatoryNote::panel_type()));
  EXPECT_TRUE(card.full_description_rows_shown());
  // The parent is tested because a row is shown or hidden as a whole, together with its label.
  EXPECT_TRUE(check_of(card, "GROUP_BY_TEMPERATURE_CONDITIONS")->GetParent()->IsShown());
  EXPECT_FALSE(check_of(card, "SPLIT_BY_SRS")->GetParent()->IsShown());
  // The flag is false for the first format and true after index 1 is chosen, although no widget
  // for it is touched here.
  EXPECT_FALSE(card.get_dict_task().at("GROUP_BY_CONTROLLED_ELEMENTS").as_bool());
  choose_format(card, 1);
  EXPECT_FALSE(check_of(card, "GROUP_BY_TEMPERATURE_CONDITIONS")->GetParent()->IsShown());
  EXPECT_TRUE(check_of(card, "SPLIT_BY_SRS")->GetParent()->IsShown());
  EXPECT_TRUE(check_of(card, "SPLIT_BY_TEMPERATURE")->GetValue());
  EXPECT_TRUE(check_of(card, "GROUP_CONTROLLED_ELEMENTS")->GetValue());
  const yaml::Node values = card.get_dict_task();
  EXPECT_EQ(values.at("FORMAT_DESCRIPTION").as_text(), MAXIMUM);
  EXPECT_TRUE(values.at("GROUP_BY_CONTROLLED_ELEMENTS").as_bool());
}

// A stored flag picks the format when no format is stored: true gives MAXIMUM, false gives FULL,
// and the key may be in lower case. A stored format takes precedence even when unknown, so
// "Другой" with a true flag opens on FULL and not on MAXIMUM.
TEST_F(ExplanatoryNoteTest, StoredFlagsWithoutAFormatChooseTheFormatAndUnknownFormatsOpenOnTheFirst) {
  struct Case {
    yaml::Node stored;
    const char* format;
    bool full_rows;
  };
  yaml::Node old_true = yaml::Node::mapping();
  old_true.set("GROUP_BY_CONTROLLED_ELEMENTS", true);
  yaml::Node old_false = yaml::Node::mapping();
  old_false.set("group_by_controlled_elements", false);
  yaml::Node unknown = yaml::Node::mapping();
  unknown.set("FORMAT_DESCRIPTION", "Другой");
  unknown.set("GROUP_BY_CONTROLLED_ELEMENTS", true);
  // One kept type serves the three cards, so it is held outside the loop.
  const gui::PanelType& note_type = kept.keep(gui::PanelExplanatoryNote::panel_type());
  for (const Case& c : std::vector<Case>{{old_true, MAXIMUM, false}, {old_false, FULL, true}, {unknown, FULL, true}}) {
    gui::PanelTask& card = place_stored(manager(), note_type, workspace.get(), c.stored);
    auto& note = dynamic_cast<gui::PanelExplanatoryNoteBase&>(card);
    // The full rows belong to FULL, so they must be hidden in the old_true case alone.
    EXPECT_EQ(note.full_description_rows_shown(), c.full_rows) << c.format;
    EXPECT_EQ(stored_text(card, "FORMAT_DESCRIPTION"), c.format);
  }
}

TEST_F(ExplanatoryNoteTest, TheDrawingPatternHidesWithItsBoxAndIsStillSaved) {
  gui::PanelTask& card = add(gui::PanelExplanatoryNote::panel_type());
  click(check_of(card, "CREATE_DRAWINGS"), false);
  EXPECT_FALSE(field_of(card, "DRAWINGS_NAME_PATTERN")->GetParent()->IsShown());
  // Hiding the row must not drop its value, or the pattern would be lost once the box is cleared
  // and the task saved.
  EXPECT_EQ(stored_text(card, "DRAWINGS_NAME_PATTERN"), "Рисунок Б.2.[1] - Номер СРС. [] ... []");
}

TEST_F(ExplanatoryNoteTest, TheDatabaseNoteKeepsItsRegionAndNeedsBothPaths) {
  yaml::Node stored = yaml::Node::mapping();
  stored.set("REGION", "Карелия");
  const gui::PanelType& other = kept.keep(gui::PanelExplanatoryNoteOther::panel_type());
  gui::PanelTask& card = place_stored(manager(), other, workspace.get(), stored);
  EXPECT_EQ(stored_text(card, "REGION"), "Карелия");
  EXPECT_EQ(stored_text(card, "YEARS"), "");
  // Neither path was stored, so the card is invalid even though its region was loaded.
  EXPECT_FALSE(card.validate_all_fields());
  EXPECT_FALSE(card.context_menu().empty());
  EXPECT_EQ(card.context_menu()[0].first, "условие");
}

TEST_F(ExplanatoryNoteTest, TheShortCircuitNoteStartsWithItsTitle) {
  gui::PanelTask& card = add(gui::PanelExplanatoryNoteTKZ::panel_type());
  const yaml::Node values = card.get_dict_task();
  EXPECT_EQ(values.at("SECTION_TITLE").as_text(), "[3] Расчет токов КЗ и проверка оборудования");
  EXPECT_FALSE(values.at("SKIP_PASSED_CONNECTIONS").as_bool());
}

}  // namespace
}  // namespace velto::test
