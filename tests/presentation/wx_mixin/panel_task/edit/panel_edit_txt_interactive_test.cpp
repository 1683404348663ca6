/*
 * Drives the row-based command editor inside a workspace window. loc_update loads the stored text
 * into one row per non-blank line plus an empty row at the end, and get_value_from_panel joins the
 * rows back into text. Around this round trip the tests cover the blocks and hints shown for a
 * command, the delayed status dot, the search popup, and moving, copying and deleting rows.
 * Loading replaces the rows, so a row reference taken before loc_update must not be used after it.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/panel_edit_txt_interactive.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include <chrono>

#include "presentation/shell_fixture.h"
#include "presentation/wx/wx_mixin/panel_task/edit/cmd_selector.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_row.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

using gui::CommandRow;
using gui::PanelEditTXTInteractive;

class CommandEditorTest : public WorkspaceTest {
 protected:
  // Without text the card keeps the single empty row it starts with. The cast to a reference
  // throws std::bad_cast if the card is of another class, so the test fails at once.
  PanelEditTXTInteractive& add_editor(const std::string& text = {}) {
    auto& card = dynamic_cast<PanelEditTXTInteractive&>(manager().insert_task_by_class(type, -1));
    if (!text.empty()) {
      card.value.set("VALUE", text);
      card.loc_update();
    }
    return card;
  }
  static std::string stored(PanelEditTXTInteractive& card) {
    // The rows have to be collected into the value first; otherwise VALUE could still hold the
    // text from before the edits.
    card.get_value_from_panel();
    return card.value.at("VALUE").as_text();
  }
  // Typing: each prefix of the text in turn, as keystrokes give them.
  static void type_into(wxTextCtrl* field, const std::string& text) {
    // The text is cut by character on the wxString. Cutting the UTF-8 string would split Cyrillic
    // letters, which take two bytes each. "удалит" gives six text events, one per SetValue.
    const wxString all = gui::to_wx(text);
    for (std::size_t n = 1; n <= all.length(); ++n) field->SetValue(all.Left(n));
  }
  static std::string tip(wxWindow* window) { return gui::from_wx(window->GetToolTipText()); }

  gui::PanelType type = PanelEditTXTInteractive::panel_type();
};

// One line for each kind of row: a split command, a disabled one, a free comment, an unknown name,
// an unclosed bracket and a command with a condition. With the empty row at the end they make
// seven rows.
const std::string MIXED_TXT =
    "изменить [1:pn=10]  # нагрузка узла 1\n"
    "# удалить* [2; 3,4]\n"
    "# Если в таблицах ветви, районы, территории, объединения заполнено поле «Tc», тооно будет расчетным\n"
    "удалит [5]\n"
    "изменить [6: pn=1\n"
    "расчет {15:vras > 100*}";

TEST_F(CommandEditorTest, StoredTextLoadsIntoRowsAndSavesBackTheSame) {
  PanelEditTXTInteractive& card = add_editor(MIXED_TXT);
  ASSERT_EQ(card.rows().size(), 7u);
  EXPECT_TRUE(card.rows().back()->is_empty());
  EXPECT_TRUE(card.rows()[1]->disabled());
  EXPECT_TRUE(card.rows()[2]->comment_row());
  EXPECT_TRUE(card.rows()[3]->cmd_sel->error());
  EXPECT_TRUE(card.rows()[4]->unparsed());
  EXPECT_TRUE(card.rows()[4]->cmd_sel->error());
  EXPECT_EQ(tip(card.rows()[4]->cmd_sel->field()).rfind("Ошибка в блоке []", 0), 0u);
  // The empty last row adds neither a line nor a line break to the stored text.
  EXPECT_EQ(stored(card), MIXED_TXT);
  // The parts of a split command are joined without blanks.
  card.value.set("VALUE", "изменить [1 : pn=10]");
  card.loc_update();
  EXPECT_EQ(stored(card), "изменить [1:pn=10]");
  // Line ends of other systems and blank lines are normalised away; a missing blank after "#" is added.
  card.value.set("VALUE", "расчет\r\n\r\n#выход\rудалить [1]");
  card.loc_update();
  EXPECT_EQ(stored(card), "расчет\n# выход\nудалить [1]");
}

// A long comment scrolls inside the editor: the card never grows past the workspace, whose width
// keeps its buttons in sight.
TEST_F(CommandEditorTest, ALongCommentKeepsTheEditorWithinTheWorkspace) {
  std::string comment;
  for (int i = 0; i < 40; ++i) comment += " длинное пояснение к команде";
  PanelEditTXTInteractive& card = add_editor("изменить [1:pn=10]  #" + comment + "\nрасчет");
  run_gui_for(std::chrono::milliseconds(50));
  const int workspace_width = workspace->task_area->GetClientSize().x;
  EXPECT_LE(card.panel->GetSize().x, workspace_width);
  // The minimum size counts as well as the current one, because sizers work from it and could
  // widen the card at a later layout.
  EXPECT_LE(card.panel->GetEffectiveMinSize().x, workspace_width);
  EXPECT_EQ(stored(card), "изменить [1:pn=10]  #" + comment + "\nрасчет");
}

TEST_F(CommandEditorTest, EditingAnUnparsedLineReadsItAgain) {
  PanelEditTXTInteractive& card = add_editor("изменить [6: pn=1");
  CommandRow& row = *card.rows()[0];
  // An unparsed line sits whole in the command field. Once the bracket is closed the text parses
  // and is shared out: the name stays here, "6" goes to the left field and "pn=1" to the right
  // one.
  row.cmd_sel->field()->SetValue(gui::to_wx("изменить [6: pn=1]"));
  EXPECT_FALSE(row.unparsed());
  EXPECT_EQ(row.cmd_sel->GetValue(), "изменить");
  EXPECT_EQ(gui::from_wx(row.tc_params_a->GetValue()), "6");
  EXPECT_EQ(gui::from_wx(row.tc_params_b->GetValue()), "pn=1");
  EXPECT_EQ(stored(card), "изменить [6:pn=1]");
}

TEST_F(CommandEditorTest, TypingAnUnknownCommandSuggestsTheClosest) {
  PanelEditTXTInteractive& card = add_editor();
  CommandRow& row = *card.rows()[0];
  type_into(row.cmd_sel->field(), "удалит");
  EXPECT_TRUE(row.cmd_sel->error());
  EXPECT_EQ(tip(row.cmd_sel->field()), "Неизвестная команда «удалит».\nВозможно: «удалить»?");
  // Every block of an unknown command shows; a new empty row follows.
  EXPECT_TRUE(row.star_multi->IsShown());
  EXPECT_TRUE(row.tc_params_b->IsShown());
  EXPECT_EQ(card.rows().size(), 2u);
}

TEST_F(CommandEditorTest, RowsShowTheBlocksAndHintsOfTheirCommand) {
  PanelEditTXTInteractive& card = add_editor();
  CommandRow& row = *card.rows()[0];
  // The command name decides which blocks show, so one row is switched through several commands:
  // "изменить" has two parts and no star, "удалить" a star and one part, "расчет" no parameters.
  type_into(row.cmd_sel->field(), "изменить");
  EXPECT_FALSE(row.star_multi->IsShown());
  EXPECT_TRUE(row.tc_params_a->IsShown());
  EXPECT_TRUE(row.tc_params_b->IsShown());
  EXPECT_EQ(tip(row.tc_params_a), "Укажите выборка");
  EXPECT_EQ(tip(row.tc_params_b), "Укажите поле=значение; ...");
  row.cmd_sel->field()->SetValue(gui::to_wx("удалить"));
  EXPECT_TRUE(row.star_multi->IsShown());
  EXPECT_EQ(tip(row.star_multi), "Удалить узел с отходящими ветвями и генераторами (удалить*)");
  EXPECT_FALSE(row.tc_params_b->IsShown());
  EXPECT_EQ(gui::from_wx(row.tc_params_a->GetHint()), "ключ  /  таблица.поле=знач");
  row.cmd_sel->field()->SetValue(gui::to_wx("скрм"));
  EXPECT_TRUE(tip(row.tc_params_a).empty());
  row.cmd_sel->field()->SetValue(gui::to_wx("расчет"));
  EXPECT_FALSE(row.tc_params_a->IsShown());
  EXPECT_FALSE(row.cmd_sel->error());
  // Only the right part of a split command: stored behind ":" so that it reloads into the right field.
  row.cmd_sel->field()->SetValue(gui::to_wx("изменить"));
  row.tc_params_b->SetValue(gui::to_wx("pn=1"));
  EXPECT_EQ(row.to_data()->params, ":pn=1");
  // The rows are rebuilt by the load, so the checks below fetch the row from the card again.
  card.value.set("VALUE", stored(card));
  card.loc_update();
  EXPECT_EQ(gui::from_wx(card.rows()[0]->tc_params_b->GetValue()), "pn=1");
  EXPECT_TRUE(gui::from_wx(card.rows()[0]->tc_params_a->GetValue()).empty());
}

TEST_F(CommandEditorTest, DisablingAnUnknownCommandMakesACommentRowThatKeepsItsParts) {
  PanelEditTXTInteractive& card = add_editor("удалит [5]  # примечание");
  CommandRow& row = *card.rows()[0];
  // Behind a "#" an unknown name reads as free text, so the row becomes a comment and hides its
  // parts. It must not lose them, since the second toggle has to give the same line back.
  row.toggle_disabled();
  EXPECT_TRUE(row.comment_row());
  EXPECT_FALSE(row.tc_params_a->IsShown());
  EXPECT_EQ(stored(card), "# удалит [5]  # примечание");
  row.toggle_disabled();
  EXPECT_EQ(stored(card), "удалит [5]  # примечание");
}

TEST_F(CommandEditorTest, TheDotTurnsGreen300msAfterTheLastKeystroke) {
  PanelEditTXTInteractive& card = add_editor();
  CommandRow& row = *card.rows()[0];
  type_into(row.cmd_sel->field(), "расч");
  run_gui_for(std::chrono::milliseconds(150));
  // Taken before the typing, so the measured time is never shorter than the real pause. A reading
  // under 290 ms therefore proves that the 300 ms are not over yet.
  const auto last_key = std::chrono::steady_clock::now();
  type_into(row.cmd_sel->field(), "расчет");
  EXPECT_EQ(row.dot->look(), gui::StatusDot::Look::idle);
  // With the 150 ms before, this makes 350 ms since the first burst. A check still counting from
  // there would have run by now, so an idle dot shows that the later keys restarted the wait.
  run_gui_for(std::chrono::milliseconds(200));
  // A loaded machine may let the pause run out inside those 200 ms: only then may the dot have changed.
  if (std::chrono::steady_clock::now() - last_key < std::chrono::milliseconds(290)) {
    EXPECT_EQ(row.dot->look(), gui::StatusDot::Look::idle);
  }
  ASSERT_TRUE(run_gui_until([&] { return row.dot->look() == gui::StatusDot::Look::recognised; },
                            std::chrono::seconds(3)));
  EXPECT_GE(std::chrono::steady_clock::now() - last_key, std::chrono::milliseconds(300));
  row.toggle_disabled();
  EXPECT_EQ(row.dot->look(), gui::StatusDot::Look::disabled);
  // A row that goes cancels its pending check.
  row.toggle_disabled();
  // Enabling the row started a new wait, and the empty text removes the row while it runs. The 400
  // ms below outlast the 300 ms pause, so a timer that outlived its row would fire within the
  // test.
  EXPECT_TRUE(row.dot->pending());
  card.value.set("VALUE", std::string());
  card.loc_update();
  run_gui_for(std::chrono::milliseconds(400));
  EXPECT_EQ(card.rows().size(), 1u);
}

TEST_F(CommandEditorTest, PopupSearchAndExampleClick) {
  PanelEditTXTInteractive& card = add_editor();
  CommandRow& row = *card.rows()[0];
  gui::CmdPopup* popup = row.cmd_sel->open_popup();
  // An empty search lists all 30 names, without "расчет", and selects none of them.
  EXPECT_EQ(popup->filtered().size(), 30u);
  EXPECT_EQ(popup->commands()->GetSelection(), wxNOT_FOUND);
  popup->search()->SetValue(gui::to_wx("тег"));
  EXPECT_EQ(popup->filtered(), (std::vector<std::string>{"добавить тег", "удалить тег"}));
  EXPECT_EQ(popup->commands()->GetSelection(), 0);
  popup->search()->SetValue(gui::to_wx("ТЕГ"));
  EXPECT_EQ(popup->filtered().size(), 2u);
  popup->search()->SetValue(gui::to_wx("пров"));
  EXPECT_EQ(popup->filtered().size(), 4u);
  // The search put the selection on 0. Four steps down would give 4, but the four matches end at
  // 3, so the selection stops there.
  popup->move_selection(1);
  popup->move_selection(1);
  popup->move_selection(1);
  popup->move_selection(1);
  EXPECT_EQ(popup->commands()->GetSelection(), 3);
  popup->search()->SetValue(gui::to_wx("зzz"));
  EXPECT_TRUE(popup->filtered().empty());
  EXPECT_EQ(gui::from_wx(popup->examples()->GetString(0)), "(нет совпадений)");
  // The placeholder is not a command: with no match there is nothing to confirm, and the popup
  // stays open.
  popup->confirm();
  EXPECT_FALSE(popup->dismissed());
  popup->search()->SetValue(gui::to_wx("изменить"));
  popup->hover(0);
  const std::string example = gui::from_wx(popup->examples()->GetString(0));
  popup->choose_example(0);
  EXPECT_TRUE(popup->dismissed());
  const auto inserted = gui::from_line(example);
  EXPECT_EQ(row.cmd_sel->GetValue(), inserted->name_fun);
  EXPECT_EQ(row.to_data()->comment, inserted->comment);
  // The parameters are not compared with the example, because a split command is joined without
  // blanks around the colon and may differ from it in spacing.
  EXPECT_FALSE(row.to_data()->params.empty());
  EXPECT_EQ(card.rows().size(), 2u);
  run_gui_for(std::chrono::milliseconds(50));
}

TEST_F(CommandEditorTest, DeletingTheOnlyCommandRowLeavesOneEmptyRow) {
  PanelEditTXTInteractive& card = add_editor();
  type_into(card.rows()[0]->cmd_sel->field(), "расчет");
  ASSERT_EQ(card.rows().size(), 2u);
  card.delete_row(card.rows()[1].get());  // the trailing empty row stays
  EXPECT_EQ(card.rows().size(), 2u);
  card.delete_row(card.rows()[0].get());
  ASSERT_EQ(card.rows().size(), 1u);
  EXPECT_TRUE(card.rows()[0]->is_empty());
  EXPECT_EQ(stored(card), "");
  EXPECT_FALSE(card.validate_all_fields());
}

TEST_F(CommandEditorTest, MovesDuplicatesAndTheRequiredCheck) {
  PanelEditTXTInteractive& card = add_editor("изменить [1:pn=1]\n# удалить [2]");
  EXPECT_TRUE(card.validate_all_fields());
  // The first row cannot go up, so this call changes nothing.
  card.move_row(card.rows()[0].get(), -1);
  card.move_row(card.rows()[1].get(), 1);  // never below the trailing empty row
  EXPECT_EQ(stored(card), "изменить [1:pn=1]\n# удалить [2]");
  card.move_row(card.rows()[1].get(), -1);
  EXPECT_EQ(stored(card), "# удалить [2]\nизменить [1:pn=1]");
  card.duplicate_row(card.rows()[0].get());
  EXPECT_EQ(stored(card), "# удалить [2]\n# удалить [2]\nизменить [1:pn=1]");
  // A text with only a disabled command fails like an empty one: the required check asks for an
  // active command.
  card.value.set("VALUE", "# удалить [2]");
  card.loc_update();
  EXPECT_FALSE(card.validate_all_fields());
}

TEST_F(CommandEditorTest, TwentyRowsGiveAScrollingListOf320px) {
  std::string text = "расчет";
  for (int i = 1; i < 20; ++i) text += "\nрасчет";
  PanelEditTXTInteractive& card = add_editor(text);
  frame->Layout();
  run_gui_for(std::chrono::milliseconds(100));
  EXPECT_EQ(card.list()->GetMinSize().GetHeight(), 320);
  EXPECT_EQ(card.list()->GetSize().GetHeight(), 320);
  // The rows together are taller than the visible area, so the fixed height makes the list scroll.
  EXPECT_GT(card.list()->GetVirtualSize().GetHeight(), card.list()->GetClientSize().GetHeight());
}

TEST_F(CommandEditorTest, Screenshots) {
  PanelEditTXTInteractive& card = add_editor(MIXED_TXT);
  card.rows()[0]->set_hover(true);
  frame->Layout();
  // Longer than the 300 ms pause, so the status dots have settled before the picture is taken.
  run_gui_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(screenshot_of(frame, "command_editor_rows").empty());
  // The popup closes itself when it loses the focus, which another window on the X server may take
  // while the picture is drawn: for the picture it is held open.
  gui::CmdPopup* popup = card.rows().back()->cmd_sel->open_popup();
  // Handlers bound later are called first in wxWidgets, and an event that is not skipped goes no
  // further. Deactivation therefore never reaches the popup's own handler, while activation is
  // passed on.
  popup->Bind(wxEVT_ACTIVATE, [](wxActivateEvent& event) {
    if (event.GetActive()) event.Skip();
  });
  popup->search()->SetValue(gui::to_wx("изм"));
  run_gui_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(screenshot_of(popup, "command_popup").empty());
  // Losing the focus no longer closes this popup, so it has to be dismissed by hand.
  popup->Dismiss();
  run_gui_for(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace velto::test
