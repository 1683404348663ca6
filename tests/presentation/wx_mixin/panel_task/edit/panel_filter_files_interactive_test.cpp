/*
 * Drives a filter editor card through its rows and compares the text it stores. Text travels in a
 * loop: it is set as VALUE, loc_update turns it into rows, the rows are edited or moved, and
 * get_value_from_panel writes them back as lines. The list ends in an empty row that is never
 * stored. The tooltip on a condition changes at once, while its dot changes later, so tests that
 * look at the dot have to run the GUI loop.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/panel_filter_files_interactive.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include "presentation/shell_fixture.h"
#include "presentation/wx/wx_mixin/panel_task/edit/cond_popup.h"
#include "presentation/wx/wx_mixin/panel_task/edit/filter_row.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

using gui::FilterRow;
using gui::PanelFilterFilesInteractive;

class FilterEditorTest : public WorkspaceTest {
 protected:
  // With no text the card keeps its initial single empty row. Otherwise VALUE is set first and
  // loc_update then builds the rows from it.
  PanelFilterFilesInteractive& add_editor(const std::string& text = {}) {
    auto& card = dynamic_cast<PanelFilterFilesInteractive&>(manager().insert_task_by_class(type, -1));
    if (!text.empty()) {
      card.value.set("VALUE", text);
      card.loc_update();
    }
    return card;
  }
  // The widgets are read back into value first; without that call VALUE would still hold the text
  // from before the edits.
  static std::string stored(PanelFilterFilesInteractive& card) {
    card.get_value_from_panel();
    return card.value.at("VALUE").as_text();
  }
  static std::string tip(wxWindow* window) { return gui::from_wx(window->GetToolTipText()); }

  gui::PanelType type = PanelFilterFilesInteractive::panel_type();
};

// Six lines, one per kind of row: condition with comment, switched-off condition, plain note, text
// around braces, two conditions on one line, and an unclosed bracket. With the trailing empty row
// they load as 7 rows.
const std::string MIXED =
    "{season: зим & tags: tср}  # Зима ГОСТ\n"
    "# {season: лет}  # Лето\n"
    "# заметка без условия\n"
    "до {rgm} после\n"
    "{years: 2024} {tags: tср}\n"
    "{(ny=1: vras > 125}";

TEST_F(FilterEditorTest, StoredTextLoadsIntoRowsAndSavesBackTheSame) {
  PanelFilterFilesInteractive& card = add_editor(MIXED);
  ASSERT_EQ(card.rows().size(), 7u);
  EXPECT_FALSE(card.rows()[0]->is_raw());
  EXPECT_TRUE(card.rows()[1]->disabled());
  EXPECT_TRUE(card.rows()[2]->is_raw());
  EXPECT_TRUE(card.rows()[3]->is_raw());
  EXPECT_TRUE(card.rows()[4]->is_raw());
  EXPECT_EQ(stored(card), MIXED);
  // The unclosed bracket in the last line does not fail validation.
  EXPECT_TRUE(card.validate_all_fields());
  // Other line ends and the spacing around "#" are normalised.
  card.value.set("VALUE", "#{season: лет}#Лето\r\n\r\n{rgm}\r{tags: tср}");
  card.loc_update();
  // The blank line is dropped and a lone \r also ends a line, so three lines remain.
  EXPECT_EQ(stored(card), "# {season: лет}  # Лето\n{rgm}\n{tags: tср}");
}

TEST_F(FilterEditorTest, TypingChecksTheConditionAndTheDotFollowsLater) {
  PanelFilterFilesInteractive& card = add_editor();
  FilterRow& row = *card.rows()[0];
  row.tc_cond->SetValue(gui::to_wx("(ny=1: vras > 125"));
  EXPECT_EQ(tip(row.tc_cond), "Не закрыта скобка «(» (не хватает: 1)");
  // Typing into the last empty row adds a new empty one below it, hence 2 rows.
  EXPECT_EQ(card.rows().size(), 2u);
  ASSERT_TRUE(run_gui_until([&] { return row.dot->look() == gui::FilterDot::Look::invalid; }, std::chrono::seconds(3)));
  row.tc_cond->SetValue(gui::to_wx("ny=1: vras > 125"));
  EXPECT_TRUE(tip(row.tc_cond).empty());
  ASSERT_TRUE(run_gui_until([&] { return row.dot->look() == gui::FilterDot::Look::valid; }, std::chrono::seconds(3)));
  row.toggle_disabled();
  EXPECT_EQ(row.dot->look(), gui::FilterDot::Look::disabled);
  EXPECT_EQ(stored(card), "# {ny=1: vras > 125}");
  EXPECT_TRUE(card.validate_all_fields());
  // Clearing the condition of a commented-out row makes it an empty active row.
  row.tc_cond->SetValue(wxString());
  EXPECT_FALSE(row.disabled());
  EXPECT_EQ(stored(card), "");
  // Nothing is left to store, and an empty filter does not pass.
  EXPECT_FALSE(card.validate_all_fields());
}

TEST_F(FilterEditorTest, AReadyConditionFillsTheRowAndKeepsACommentWhenItHasNone) {
  PanelFilterFilesInteractive& card = add_editor();
  FilterRow& row = *card.rows()[0];
  row.tc_comment->ChangeValue(gui::to_wx("моё"));
  gui::FilterCondPopup* popup = row.open_popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->list()->GetCount(), 11u);
  // Index 10 is the last of the 11 entries.
  popup->choose(10);  // "{years: 2024, 2026...2030}" has no comment
  EXPECT_TRUE(popup->dismissed());
  EXPECT_EQ(stored(card), "{years: 2024, 2026...2030}  # моё");
  // This example brings its own comment, which replaces the typed one.
  row.choose(gui::FILTER_COND_EXAMPLES()[5]);
  EXPECT_EQ(stored(card), "{season: зим & tags: tср}  # Зима ГОСТ");
  EXPECT_EQ(card.rows().size(), 2u);
  run_gui_for(std::chrono::milliseconds(50));
}

TEST_F(FilterEditorTest, RowActionsKeepTheTrailingEmptyRow) {
  PanelFilterFilesInteractive& card = add_editor("{a: 1}\n{b: 2}");
  // The rows are a, b and the empty one. Moving b down or a up would leave the filled range, so
  // both calls change nothing.
  card.move_row(card.rows()[1].get(), 1);
  card.move_row(card.rows()[0].get(), -1);
  EXPECT_EQ(stored(card), "{a: 1}\n{b: 2}");
  card.move_row(card.rows()[0].get(), 1);
  EXPECT_EQ(stored(card), "{b: 2}\n{a: 1}");
  card.rows()[0]->toggle_disabled();
  card.duplicate_row(card.rows()[0].get());
  EXPECT_EQ(stored(card), "# {b: 2}\n# {b: 2}\n{a: 1}");
  // Row 0 is looked up again on each pass because the list moves up after a delete. Four rows
  // minus three leave the empty one.
  for (int i = 0; i < 3; ++i) card.delete_row(card.rows()[0].get());
  ASSERT_EQ(card.rows().size(), 1u);
  EXPECT_TRUE(card.rows()[0]->is_empty());
}

TEST_F(FilterEditorTest, Screenshot) {
  PanelFilterFilesInteractive& card = add_editor(MIXED);
  card.rows()[0]->set_hover(true);
  frame->Layout();
  // The dots change after a delay, so the loop runs before the picture is taken.
  run_gui_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(screenshot_of(frame, "filter_editor_rows").empty());
}

}  // namespace
}  // namespace velto::test
