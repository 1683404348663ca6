/*
 * Runs the manager of the task cards through insert, duplicate, move, delete, load and save. Two
 * counters from the fixture follow each step: undo_count for snapshots and dirty_count for marks
 * that the task has changed. Tests reset them just before the action, so preparation is not
 * counted. Changes to the set or order of cards give one of each, edits inside a card give a mark
 * without a snapshot, and loading or clearing gives neither. Saved panels are keyed by position
 * and name, so many checks compare those keys.
 */
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "application/services/task_service.h"
#include "application/task/keys_task_panel.h"
#include "application/task/task_all.h"
#include "core/error/error.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/shell_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "workspace_fixture.h"

namespace velto::test {
namespace {

using Names = std::vector<std::string>;

// These are the keys under which a card stores its own switch, collapse state and note beside its
// field values.
constexpr auto DISABLE = enum_name(KeysTaskPanel::DISABLE_PANEL);
constexpr auto VISIBILITY = enum_name(KeysTaskPanel::VISIBILITY_PANEL);
constexpr auto EXPLANATION = enum_name(KeysTaskPanel::EXPLANATION_PANEL);

using ManagerPanelsTest = WorkspaceTest;

TEST_F(ManagerPanelsTest, InsertsAtTheEndFirstOrAppendsPastTheEndEachWithOneSnapshotAndOneMark) {
  EXPECT_FALSE(static_cast<bool>(manager()));
  EXPECT_TRUE(workspace->shortcuts_help_panel->IsShown());
  // An index of -1 means the end, but -5 means the front, and 10 is past the end and appends. In
  // the last step RESULT goes before the three cards already there.
  const std::vector<std::pair<std::pair<const char*, int>, Names>> steps{
      {{REQUIRED_TEXT, -1}, {REQUIRED_TEXT}},
      {{SELECTION, 0}, {SELECTION, REQUIRED_TEXT}},
      {{PATH_LIST, 10}, {SELECTION, REQUIRED_TEXT, PATH_LIST}},
      {{RESULT, -5}, {RESULT, SELECTION, REQUIRED_TEXT, PATH_LIST}},
  };
  for (const auto& [step, expected] : steps) {
    reset_counts();
    insert(step.first, step.second);
    EXPECT_EQ(names(), expected) << step.first << " at " << step.second;
    EXPECT_EQ(undo_count, 1);
    EXPECT_EQ(dirty_count, 1);
  }
  // The layout index runs one ahead of the position in tasks: card 0 is at 1, card 1 at 2.
  for (std::size_t i = 0; i < manager().tasks.size(); ++i) EXPECT_EQ(layout_index(card(i)), static_cast<int>(i) + 1);
  EXPECT_TRUE(static_cast<bool>(manager()));
  EXPECT_FALSE(workspace->shortcuts_help_panel->IsShown());
}

TEST_F(ManagerPanelsTest, DuplicateCopiesNoteSwitchAndCollapseRightBelow) {
  insert(REQUIRED_TEXT);
  gui::PanelTask& source = insert(SELECTION);
  insert(PATH_LIST);
  set_note(source, "вторая");
  // The switch and the collapse are set before the reset, so the counts below belong to the
  // duplicate alone.
  source.clic_panel_disable();
  source.clic_panel_visibility();
  reset_counts();
  manager().duplicate_panel(source);
  EXPECT_EQ(names(), (Names{REQUIRED_TEXT, SELECTION, SELECTION, PATH_LIST}));
  // Carrying the note, the switch and the collapse over to the copy adds no snapshots or marks of
  // its own.
  EXPECT_EQ(undo_count, 1);
  EXPECT_EQ(dirty_count, 1);
  gui::PanelTask& copy = card(2);
  EXPECT_NE(&copy, &source);
  EXPECT_EQ(layout_index(copy), 3);
  const yaml::Node values = copy.get_dict_task();
  EXPECT_TRUE(values.at(DISABLE).as_bool());
  EXPECT_TRUE(values.at(VISIBILITY).as_bool());
  EXPECT_EQ(values.at(EXPLANATION).as_text(), "вторая");
  // A true VISIBILITY value means collapsed, so the body of the copy must be hidden too.
  EXPECT_FALSE(copy.panel_task->IsShown());
}

TEST_F(ManagerPanelsTest, MovesReorderTheSameWindowsAndANoOpMoveRecordsNothing) {
  for (const char* note : {"A", "B", "C"}) set_note(insert(REQUIRED_TEXT), note);
  // One move: the note that names the card, the target index, the order expected afterwards and
  // whether anything is recorded.
  struct Move {
    const char* card;
    int target;
    Names expected;
    bool changes;
  };
  // The target is a gap in the list as it stands before the move. For A at position 0, gaps 0 and
  // 1 are both its own place, so nothing changes, while gap 3 is the end. A target of -1 leaves B
  // where it is, and 99 is taken as the end.
  const std::vector<Move> moves{{"C", 0, {"C", "A", "B"}, true},  {"A", 3, {"B", "C", "A"}, true},
                                {"A", 1, {"A", "B", "C"}, false}, {"A", 0, {"A", "B", "C"}, false},
                                {"B", -1, {"A", "B", "C"}, false}, {"A", 99, {"B", "C", "A"}, true}};
  for (const Move& move : moves) {
    // every move starts from A, B, C
    const std::vector<std::string> before = notes();
    // After a move that changed the order the three cards are made anew; after one that did not,
    // they are used again.
    if (before != Names{"A", "B", "C"}) {
      manager().clear_panel();
      for (const char* note : {"A", "B", "C"}) set_note(insert(REQUIRED_TEXT), note);
    }
    std::vector<wxWindow*> windows;
    for (const auto& task : manager().tasks) windows.push_back(task->panel);
    gui::PanelTask* moving = nullptr;
    const Names current = notes();
    // The card is found by its note, since all three are of the same type and their names are
    // equal.
    for (std::size_t i = 0; i < current.size(); ++i)
      if (current[i] == move.card) moving = &card(i);
    reset_counts();
    manager().move_panel_to_index(*moving, move.target);
    EXPECT_EQ(notes(), move.expected) << move.card << " to " << move.target;
    EXPECT_EQ(undo_count, move.changes ? 1 : 0) << move.card << " to " << move.target;
    EXPECT_EQ(dirty_count, move.changes ? 1 : 0) << move.card << " to " << move.target;
    std::vector<wxWindow*> after;
    for (const auto& task : manager().tasks) after.push_back(task->panel);
    // The order is meant to differ, so both lists are sorted and compared as sets of window
    // pointers. A card that had been rebuilt would bring a new pointer.
    std::sort(windows.begin(), windows.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, windows) << "a move re-created a card";
    for (std::size_t i = 0; i < manager().tasks.size(); ++i) EXPECT_EQ(layout_index(card(i)), static_cast<int>(i) + 1);
  }
}

TEST_F(ManagerPanelsTest, DeleteStoresTheOthersRenumberedAndAStrangerIsIgnored) {
  insert(REQUIRED_TEXT);
  insert(SELECTION);
  insert(PATH_LIST);
  reset_counts();
  manager().delete_panel(card(0));
  EXPECT_EQ(undo_count, 1);
  EXPECT_EQ(dirty_count, 1);
  const TaskPanels saved = manager().get_dict_tasks();
  ASSERT_EQ(saved.size(), 2u);
  // Keys are numbered from 0 without gaps, so SELECTION moves from "1" to "0" once the first card
  // is gone.
  EXPECT_EQ(saved.entries()[0].key, std::string("0 ") + SELECTION);
  EXPECT_EQ(saved.entries()[1].key, std::string("1 ") + PATH_LIST);

  // Made with the workspace as its parent but never inserted, so the manager does not have it
  // among its tasks.
  auto stranger = test_type(RESULT).make(workspace.get());
  reset_counts();
  manager().delete_panel(*stranger);
  EXPECT_EQ(undo_count + dirty_count, 0);
  // Deleting an unknown card does nothing, but duplicating or moving one needs its position in the
  // list, so both throw.
  EXPECT_THROW(manager().duplicate_panel(*stranger), ValueError);
  EXPECT_THROW(manager().move_panel_to_index(*stranger, 0), ValueError);
}

// The cards below a removed one move up into its place: no blank gap stays.
TEST_F(ManagerPanelsTest, DeleteLaysTheWorkspaceOutAgain) {
  insert(REQUIRED_TEXT);
  insert(SELECTION);
  insert(PATH_LIST);
  // Positions are valid only after the layout has run, so the loop gets some time before they are
  // read.
  run_gui_for(std::chrono::milliseconds(50));
  const int second_top = card(1).panel->GetPosition().y;
  ASSERT_GT(card(2).panel->GetPosition().y, second_top);
  manager().delete_panel(card(1));
  run_gui_for(std::chrono::milliseconds(50));
  ASSERT_EQ(manager().tasks.size(), 2u);
  // Card 1 is now the former third card, and it must stand exactly where the removed one began.
  EXPECT_EQ(card(1).panel->GetPosition().y, second_top);
  screenshot_of(frame, "workspace_after_delete");
}

TEST_F(ManagerPanelsTest, DeleteButtonRemovesAfterItsHandlerWithoutAQuestion) {
  insert(REQUIRED_TEXT);
  insert(SELECTION);
  // Records modal dialogs, so a confirmation question would show up in seen() and fail the last
  // check.
  ScriptedModalHook hook;
  gui::PanelTask& first = card(0);
  wxWindow* button = nullptr;
  for (const auto& [key, widget] : first.widgets)
    if (key == enum_name(KeysTaskPanel::DELETE_PANEL)) button = widget;
  ASSERT_NE(button, nullptr);
  reset_counts();
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  // The button belongs to the card it removes. The card must therefore outlive the click handler,
  // and the removal is left to a later turn of the event loop.
  EXPECT_EQ(manager().tasks.size(), 2u) << "removed inside the click handler";
  ASSERT_TRUE(run_gui_until([&] { return manager().tasks.size() == 1; }));
  EXPECT_EQ(names(), (Names{SELECTION}));
  EXPECT_EQ(undo_count, 1);
  EXPECT_TRUE(hook.seen().empty());
}

TEST_F(ManagerPanelsTest, UserEditsMarkTheTaskButCollapsingAndLoadingDoNot) {
  gui::PanelTask& selection = insert(SELECTION);
  reset_counts();
  // Collapsing twice brings the card back to its first state, and neither half may mark the task.
  selection.clic_panel_visibility();
  selection.clic_panel_visibility();
  workspace->visibility_all_panel();
  workspace->visibility_all_panel();
  EXPECT_EQ(dirty_count, 0) << "collapsing";
  selection.clic_panel_disable();
  EXPECT_EQ(dirty_count, 1) << "switching off";
  // SetValue sends a text event, as typing does, so the card treats this as one user edit.
  for (const auto& [key, widget] : selection.widgets)
    if (key == "AUTO_CHOICE_SEL") static_cast<wxTextCtrl*>(widget)->SetValue("na=1");
  EXPECT_EQ(dirty_count, 2) << "a field";
  for (const auto& [key, widget] : selection.widgets)
    if (key == enum_name(KeysTaskPanel::EXPLANATION_PANEL)) static_cast<wxTextCtrl*>(widget)->SetValue("note");
  EXPECT_EQ(dirty_count, 3) << "the note";
  EXPECT_EQ(undo_count, 0);

  const TaskPanels saved = manager().get_dict_tasks();
  // The task is put back into the workspace, which fills the same fields that marked it above.
  // Opening a task must not make it look changed.
  reset_counts();
  manager().set_dict_tasks(saved);
  EXPECT_EQ(undo_count + dirty_count, 0) << "placing from a task";
  manager().clear_panel();
  EXPECT_EQ(undo_count + dirty_count, 0) << "clearing";
  EXPECT_TRUE(workspace->shortcuts_help_panel->IsShown());
}

// Fills cards with text, numbers, flags, a note and paths, saves them, loads the file into the
// cards and saves again. Any value that changed its type, order or quoting on the way would make
// the two files differ.
TEST_F(ManagerPanelsTest, SaveLoadSaveIsByteIdentical) {
  gui::PanelTask& text = insert(REQUIRED_TEXT);
  gui::PanelTask& selection = insert(SELECTION);
  gui::PanelTask& paths = insert(PATH_LIST);
  insert(RESULT).clic_panel_disable();
  // Text that starts with "#" and has several lines, and below it a note with a colon and a space,
  // would be read as YAML syntax if written without care.
  for (const auto& [key, widget] : text.widgets)
    if (key == "VALUE") static_cast<wxTextCtrl*>(widget)->SetValue(wxString::FromUTF8("# комментарий\nsel=1\n"));
  set_note(selection, "заметка «в кавычках»: 1");
  for (const auto& [key, widget] : selection.widgets) {
    if (key == "COUNT") static_cast<wxSpinCtrl*>(widget)->SetValue(7);
    if (key == "AUTO_CHOICE") static_cast<wxCheckBox*>(widget)->SetValue(true);
    if (key == "AUTO_CHOICE_SEL") static_cast<wxTextCtrl*>(widget)->SetValue("na=1 & ny<>0");
  }
  selection.clic_panel_visibility();
  for (const auto& [key, widget] : paths.widgets)
    if (key == "PATH") dynamic_cast<gui::PathListPanel*>(widget)->add_paths({"/tmp/a.xlsx", "/tmp/Папка"});

  TempDir dir;
  TaskAll task = TaskService::create("calc", yaml::Node::mapping(), manager().get_dict_tasks().to_node(),
                                     yaml::Node::mapping());
  TaskService::save(task, dir / "first.calc");
  const TaskAll loaded = TaskService::load(dir / "first.calc");
  manager().set_dict_tasks(loaded);
  ASSERT_EQ(manager().tasks.size(), 4u);
  // Starts from the loaded task and replaces just the panels, so a difference between the files
  // can come only from the cards.
  TaskAll again = loaded;
  again.panels = manager().get_dict_tasks();
  TaskService::save(again, dir / "second.calc");
  EXPECT_EQ(read_file(dir / "second.calc"), read_file(dir / "first.calc"));
  const yaml::Node& stored = *again.panels.find(std::string("1 ") + SELECTION);
  // The number and the flag must come back as their own types; text such as "7" would look alike
  // to a reader but not to code that uses the value.
  EXPECT_TRUE(stored.at("COUNT").is_int());
  EXPECT_EQ(stored.at("COUNT").as_int(), 7);
  EXPECT_TRUE(stored.at("AUTO_CHOICE").is_bool());
  // The paths are stored as one text, a path to a line in the order they were added.
  EXPECT_EQ(again.panels.find(std::string("2 ") + PATH_LIST)->at("PATH").as_text(), "/tmp/a.xlsx\n/tmp/Папка");
}

// Loads a task with values of the wrong type, keys in another letter case, an unknown key and an
// unknown panel. Loading carries on past each of them, and the last part checks what would be
// saved afterwards.
TEST_F(ManagerPanelsTest, LoadingSkipsUnofferedPanelsAndMendsUnfitValues) {
  TaskPanels panels;
  yaml::Node selection = yaml::Node::mapping();
  selection.set("count", "abc");          // a spin box's text: its minimum
  selection.set("auto_choice", "да");     // a check box's text: its default
  selection.set("Field_Control", false);  // letter case only: the card's key
  selection.set("extra_key", "keep");     // unknown: upper-cased and kept
  panels.add(std::string("0 ") + SELECTION, selection);
  // No card exists for this name, so it is reported and skipped, and the panels after it are still
  // placed.
  panels.add("1 Нет такой панели", yaml::Node::mapping());
  yaml::Node folder = yaml::Node::mapping();
  folder.set("path_folder", "/data/tasks");
  panels.add(std::string("2 ") + FOLDER_TASKS, folder);
  // An empty mapping is enough to place a card.
  panels.add(std::string("3 ") + REQUIRED_TEXT, yaml::Node::mapping());

  LogCapture log;
  ScriptedModalHook hook;
  manager().set_dict_tasks(panels);
  EXPECT_EQ(names(), (Names{SELECTION, FOLDER_TASKS, REQUIRED_TEXT}));
  const auto seen = hook.seen();
  // One dialog for the one unknown panel; the mended values go to the log and do not interrupt the
  // user.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Ошибка загрузки");
  EXPECT_EQ(seen[0].message,
            "Название панели [Нет такой панели] в файле не распознано или не доступно для текущего модуля. Будет "
            "пропущено.");
  EXPECT_TRUE(log.contains("Название панели [Нет такой панели]", "warning"));
  EXPECT_TRUE(log.contains("Контролируемые элементы", "warning"));
  EXPECT_TRUE(log.contains("COUNT", "warning"));

  const TaskPanels saved = manager().get_dict_tasks();
  const yaml::Node& card_values = *saved.find(std::string("0 ") + SELECTION);
  EXPECT_EQ(card_values.at("COUNT"), yaml::Node(1));
  EXPECT_EQ(card_values.at("AUTO_CHOICE"), yaml::Node(false));
  EXPECT_EQ(card_values.at("FIELD_CONTROL"), yaml::Node(false));
  EXPECT_FALSE(card_values.contains("Field_Control"));
  EXPECT_EQ(card_values.at("EXTRA_KEY"), yaml::Node("keep"));
  const yaml::Node& folder_values = *saved.find(std::string("1 ") + FOLDER_TASKS);
  // The stored "path_folder" is matched to the card's key without regard to case. Plain
  // upper-casing would give PATH_FOLDER, a key the card does not have, and the folder would be
  // lost.
  EXPECT_EQ(folder_values.at("PATH_FOlDER"), yaml::Node("/data/tasks"));
  EXPECT_FALSE(folder_values.contains("PATH_FOLDER"));
  // The skipped panel leaves no gap in the numbering: what was loaded as "3" is saved as "2".
  EXPECT_EQ(saved.entries()[2].key, std::string("2 ") + REQUIRED_TEXT);
}

TEST_F(ManagerPanelsTest, AnEmptyTaskLeavesTheHintShown) {
  insert(REQUIRED_TEXT);
  // Loading replaces what was there, so the inserted card goes and the hint comes back as after
  // clearing.
  manager().set_dict_tasks(TaskPanels{});
  EXPECT_TRUE(manager().tasks.empty());
  EXPECT_TRUE(workspace->shortcuts_help_panel->IsShown());
}

}  // namespace
}  // namespace velto::test
