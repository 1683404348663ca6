/*
 * Drives real task windows and checks what becomes of a task as it is edited, undone, saved,
 * reopened, autosaved and closed. The fixture opens one "calc" window after the scripted dialogs
 * are installed; the tests type into the card widgets and read the outcome from the title, the
 * status bar, the undo state and the files on disk. Questions are answered in two ways, by answers
 * queued in the scripted dialogs and by a modal hook that a test sets up before the call that
 * asks. A test that needs a second window makes and destroys it itself, and one whose window
 * closes for good sets `frame` to null.
 */
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filepicker.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "application/task/task_all.h"
#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/frames/frame_common.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/mixin_undo_redo.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

// Binary mode keeps the line ends as they are on disk. A file that is missing or empty gives an
// empty string and no error, so a test that needs the file has to check for it or for some of its
// content.
std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A task file without its "created_at" line, which every save sets to the moment of saving.
std::string without_created_at(const std::string& text) {
  // Only a line that starts with the key is dropped; an indented one would stay. getline takes the
  // line end off and the loop puts "\n" back, so a text without a final line end gains one, the
  // same on both sides of a comparison.
  std::istringstream in(text);
  std::string line;
  std::string kept;
  while (std::getline(in, line))
    if (line.rfind("created_at:", 0) != 0) kept += line + "\n";
  return kept;
}

class FrameTaskPersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window is made here and not as a member, so the base folder, the GUI and the scripted
    // dialogs are all in place before its constructor runs.
    frame = new CommonAppFrame("calc");
    frame->Show();
    test::run_gui_for(30ms);
  }
  void TearDown() override {
    // Null means that the test closed the window itself; touching the old pointer would be a use
    // of a destroyed object.
    if (frame == nullptr) return;
    frame->stop_autosave_timer();
    // Destroy() on a top-level window only schedules the deletion, so the event loop runs once
    // more to carry it out while the fixture's members still exist.
    frame->Destroy();
    test::run_gui_for(30ms);
  }

  ManagerPanels& manager() { return *frame->workspace().manager_tasks(); }
  PanelTask& add(const char* name) { return manager().insert_task_by_class(test::test_type(name)); }
  std::string title() const { return from_wx(frame->GetTitle()); }
  std::string status() const { return from_wx(frame->GetStatusBar()->GetStatusText()); }
  // SetValue on a text control sends the same text event as typing does, which is how the window
  // learns of the edit. The cast relies on the "VALUE" widget being a wxTextCtrl; a card without
  // that key is left as it is, with no failure reported.
  static void set_text(PanelTask& card, const std::string& text) {
    for (const auto& [key, widget] : card.widgets)
      if (key == "VALUE") static_cast<wxTextCtrl*>(widget)->SetValue(to_wx(text));
  }
  static std::string text_of(PanelTask& card) {
    // Brings the widget contents into `card.value` first; reading the value without this step
    // could give the text from before the last edit.
    card.get_value_from_panel();
    return card.value.at("VALUE").as_text();
  }

  // Members are built in this order and destroyed in reverse: `dialogs` has to exist before
  // `installed` takes it, and the base folder outlives everything that may write into it.
  test::ShellBaseFolder base;
  test::GuiFirst gui;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed{dialogs};
  CommonAppFrame* frame = nullptr;
};

TEST_F(FrameTaskPersistenceTest, AddUndoRedoKeepTheTitleMarkAndBringTheFieldsBack) {
  // Taken before the first edit, so that the marked title can be compared whole: "* " and then
  // exactly this text.
  const std::string clean_title = title();
  EXPECT_FALSE(frame->can_undo());
  set_text(add(test::REQUIRED_TEXT), "sel=1");
  EXPECT_TRUE(frame->is_dirty());
  EXPECT_EQ(title(), "* " + clean_title);

  PanelTask& second = add(test::REQUIRED_TEXT);
  set_text(second, "na=5");
  // One undo takes back both the typed "na=5" and the card it was typed into, leaving the first
  // card with its text. The history therefore has three states here: empty, one card, two cards.
  frame->undo();
  ASSERT_EQ(manager().tasks.size(), 1u);
  EXPECT_EQ(text_of(*manager().tasks[0]), "sel=1");
  EXPECT_TRUE(frame->can_redo());

  frame->redo();
  ASSERT_EQ(manager().tasks.size(), 2u);
  EXPECT_EQ(text_of(*manager().tasks[1]), "na=5");
  EXPECT_EQ(title(), "* " + clean_title);

  // Two undos reach the empty workspace; the title mark stays until a save.
  frame->undo();
  frame->undo();
  EXPECT_TRUE(manager().tasks.empty());
  // The empty workspace is the oldest state, so there is nothing further back to go to.
  EXPECT_FALSE(frame->can_undo());
  EXPECT_TRUE(frame->is_dirty());
}

TEST_F(FrameTaskPersistenceTest, SaveReopenSaveGivesTheSameFileAndAFreshHistory) {
  test::TempDir dir;
  // The text has two lines and begins with "#", which starts a comment in YAML when it stands
  // unquoted, so the round trip also shows that the text is written in a form that keeps it.
  set_text(add(test::REQUIRED_TEXT), "# правка\nsel=1");
  add(test::SELECTION);
  // With the path already set, the save writes there without asking for a name.
  frame->path_file_task = text::path_text(dir / "first.calc");
  frame->do_task_save();
  EXPECT_FALSE(frame->is_dirty());
  EXPECT_EQ(title().rfind("* ", 0), std::string::npos);

  // The fixture knows only `frame`, so this second window has its timer stopped and is destroyed
  // in the test itself.
  CommonAppFrame* other = new CommonAppFrame("calc");
  other->do_task_load(dir / "first.calc");
  EXPECT_EQ(other->path_file_task, text::path_text(dir / "first.calc"));
  EXPECT_EQ(from_wx(other->GetStatusBar()->GetStatusText()), other->path_file_task);
  EXPECT_FALSE(other->is_dirty());
  EXPECT_FALSE(other->can_undo());
  ASSERT_EQ(other->workspace().manager_tasks()->tasks.size(), 2u);
  other->path_file_task = text::path_text(dir / "second.calc");
  other->do_task_save();
  other->stop_autosave_timer();
  other->Destroy();

  const std::string first = read_text(dir / "first.calc");
  // Two missing files would also compare equal, since both read as empty strings; finding the
  // typed text first rules that out.
  EXPECT_NE(first.find("sel=1"), std::string::npos);
  EXPECT_EQ(without_created_at(first), without_created_at(read_text(dir / "second.calc")));
}

TEST_F(FrameTaskPersistenceTest, AFieldEditAfterASaveMarksTheTaskAgainAndUndoKeepsTheMark) {
  test::TempDir dir;
  PanelTask& card = add(test::REQUIRED_TEXT);
  frame->path_file_task = text::path_text(dir / "task.calc");
  frame->do_task_save();
  ASSERT_FALSE(frame->is_dirty());
  set_text(card, "na=2");
  EXPECT_TRUE(frame->is_dirty());
  EXPECT_EQ(title().rfind("* ", 0), 0u);

  frame->do_task_save();
  ASSERT_FALSE(frame->is_dirty());
  // The card and its edit go in a single undo although a save lies between them. The empty
  // workspace no longer matches the file just written, so the mark has to come back.
  frame->undo();
  EXPECT_TRUE(manager().tasks.empty());
  EXPECT_TRUE(frame->is_dirty());
}

TEST_F(FrameTaskPersistenceTest, AnUnreadableFileLeavesTheWindowAsItWas) {
  test::TempDir dir;
  {
    // The bracket is left open, so this is not valid YAML. The temporary stream is closed at the
    // end of the statement, before the load reads the file.
    std::ofstream(dir / "broken.calc") << "version: [1, 2\n";
  }
  add(test::REQUIRED_TEXT);
  // No such file is needed: the name is only a marker that shows whether the failed load replaced
  // the path.
  frame->path_file_task = "прежний.calc";
  // Each dialog that reaches the hook is answered with OK, so the load runs to its end with nobody
  // at the screen.
  test::RuleModalHook hook([](wxDialog*, const test::SeenDialog&) { return wxID_OK; });
  frame->do_task_load(dir / "broken.calc");
  EXPECT_EQ(frame->path_file_task, "прежний.calc");
  EXPECT_EQ(manager().tasks.size(), 1u);
  EXPECT_TRUE(frame->is_dirty());
}

TEST_F(FrameTaskPersistenceTest, TheUnsavedChangesQuestionDecidesNew) {
  add(test::REQUIRED_TEXT);
  // The hook holds this variable by reference, so assigning to it changes the reply to the next
  // question. Dialogs of another kind, such as the one that asks for a file, are cancelled
  // whatever its value.
  int answer = wxID_CANCEL;
  test::RuleModalHook hook([&](wxDialog*, const test::SeenDialog& seen) {
    return seen.kind == "message" ? answer : wxID_CANCEL;
  });

  frame->do_task_new();  // Cancel: nothing happens
  EXPECT_EQ(manager().tasks.size(), 1u);
  ASSERT_TRUE(hook.saw("Несохранённые изменения", "Есть несохранённые изменения.\nСохранить задание перед закрытием?"));

  answer = wxID_YES;  // Yes without a file: the save dialog is cancelled, so New is abandoned
  frame->do_task_new();
  EXPECT_EQ(manager().tasks.size(), 1u);
  EXPECT_TRUE(frame->is_dirty());
  // The whole list is compared, so the Cancel round before this one must have added no message of
  // its own.
  EXPECT_EQ(dialogs->shown(), (std::vector<ScriptedDialogs::Shown>{{"Внимание", "Не выбран файл для сохранения"}}));

  answer = wxID_NO;
  frame->do_task_new();
  EXPECT_TRUE(manager().tasks.empty());
  EXPECT_FALSE(frame->is_dirty());
  EXPECT_FALSE(frame->can_undo());
  EXPECT_EQ(status(), CommonAppFrame::STATUS_NOT_SAVED);
}

TEST_F(FrameTaskPersistenceTest, AutosaveWritesAChangedTaskOutsideRunsAndRestoresIt) {
  const std::filesystem::path file = frame->autosave_path();
  EXPECT_EQ(file, PATHS.base_dir() / ".autosave" / "autosave.calc");
  // The tick is called directly, so the test does not wait for the timer.
  frame->autosave_tick();
  EXPECT_FALSE(frame->autosave_file());  // a clean task is not written

  set_text(add(test::REQUIRED_TEXT), "sel=2");
  // The flag is set by hand and no run is started. The same changed task is passed over while the
  // flag is up and written once it is down.
  frame->work_run_module = true;
  frame->autosave_tick();
  EXPECT_FALSE(frame->autosave_file());
  frame->work_run_module = false;
  frame->autosave_tick();
  ASSERT_TRUE(frame->autosave_file());
  // An autosave does not count as a save: the mark and the "not saved" status both stay.
  EXPECT_TRUE(frame->is_dirty());
  EXPECT_EQ(status(), CommonAppFrame::STATUS_NOT_SAVED);

  CommonAppFrame* other = new CommonAppFrame("calc");
  // An old name is set to show that the restore clears it; if it stayed, the next plain save would
  // write the restored task over that file.
  other->path_file_task = "старый.calc";
  other->do_load_autosave();
  EXPECT_TRUE(other->path_file_task.empty());
  EXPECT_TRUE(other->is_dirty());
  EXPECT_EQ(from_wx(other->GetTitle()).rfind("* ", 0), 0u);
  EXPECT_EQ(from_wx(other->GetStatusBar()->GetStatusText()), CommonAppFrame::STATUS_RESTORED);
  ASSERT_EQ(other->workspace().manager_tasks()->tasks.size(), 1u);
  EXPECT_EQ(text_of(*other->workspace().manager_tasks()->tasks[0]), "sel=2");
  // The restored task lives in the window now; the next tick writes it again.
  EXPECT_FALSE(other->autosave_file());
  other->autosave_tick();
  EXPECT_TRUE(other->autosave_file());
  other->stop_autosave_timer();
  other->Destroy();

  test::TempDir dir;
  // This window wrote an autosave earlier in the test, so saving to a real file is expected to
  // take it away.
  frame->path_file_task = text::path_text(dir / "saved.calc");
  frame->do_task_save();
  EXPECT_FALSE(frame->autosave_file());
}

TEST_F(FrameTaskPersistenceTest, AFailedRestoreSaysSoAndKeepsTheFile) {
  // No tick has run in this test, so the folder may not exist yet, and opening an output stream
  // does not create one.
  std::filesystem::create_directories(frame->autosave_path().parent_path());
  {
    std::ofstream(frame->autosave_path()) << "panels: [\n";
  }
  add(test::REQUIRED_TEXT);
  // The card stays but no longer counts as a change; finding it still there at the end shows that
  // the failed restore did not empty the window.
  frame->mark_clean();
  test::LogCapture log;
  test::RuleModalHook hook([](wxDialog*, const test::SeenDialog&) { return wxID_OK; });
  frame->do_load_autosave();
  EXPECT_TRUE(hook.saw("Ошибка", "Не удалось восстановить задание из автосохранения."));
  EXPECT_TRUE(log.contains("Ошибка при восстановлении автосохранения"));
  EXPECT_TRUE(frame->autosave_file());
  EXPECT_EQ(manager().tasks.size(), 1u);
}

// Closing the program from another window must not lose this window's changes.
TEST_F(FrameTaskPersistenceTest, ClosingTheProgramFromTheMainWindowKeepsAChangedTaskInItsAutosave) {
  set_text(add(test::REQUIRED_TEXT), "sel=3");
  frame->mark_dirty();
  const std::filesystem::path file = frame->autosave_path();
  // With no autosave at this point and the timer stopped further down, the file found at the end
  // can only come from the close.
  ASSERT_FALSE(frame->autosave_file());
  auto* main_window = new FrameCommon(std::string(enum_value(NameFrame::MAIN)), "", "окно", wxSize(200, 100),
                                      wxDEFAULT_FRAME_STYLE);
  // Both windows are bound to one shared set, through which closing the main window reaches this
  // one.
  auto dict = std::make_shared<FrameDict>();
  dict->add(NameFrame::MAIN, main_window);
  dict->add(NameFrame::CALC, frame);
  main_window->init_bind(dict);
  frame->init_bind(dict);
  frame->stop_autosave_timer();
  // Queued before Close(), because the question is asked and answered inside that call.
  dialogs->push_answers({true});
  main_window->Close();
  frame = nullptr;  // the close destroyed every window of the set
  test::run_gui_for(30ms);
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_NE(read_text(file).find("sel=3"), std::string::npos);
}

// The unsaved task an earlier session left in the autosave is not this window's to remove: closing
// and saving keep it, while an autosave the window wrote itself goes.
TEST_F(FrameTaskPersistenceTest, ClosingOrSavingRemovesOnlyTheAutosaveThisWindowWrote) {
  // Kept in a local because the window that knows the path is gone by the time the file is
  // checked.
  const std::filesystem::path file = frame->autosave_path();
  // Written straight to disk, so the window has no part in it and must treat it as left by an
  // earlier session.
  const auto plant_older_autosave = [&] {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "старое задание\n";
  };
  const auto close_the_program = [&] {
    auto dict = std::make_shared<FrameDict>();
    dict->add(NameFrame::CALC, frame);
    frame->init_bind(dict);
    frame->stop_autosave_timer();
    frame->Close();
    frame = nullptr;  // the close destroyed the window
    test::run_gui_for(30ms);
  };

  plant_older_autosave();
  test::TempDir dir;
  frame->path_file_task = text::path_text(dir / "saved.calc");
  frame->do_task_save();
  ASSERT_TRUE(frame->autosave_file());
  EXPECT_EQ(read_text(file), "старое задание\n");
  // After the save the task is clean, so the close asks only this plain question, through the
  // scripted dialogs. The changed task further down brings up the unsaved-changes question, which
  // the hook answers.
  dialogs->push_answers({true});  // "Закрыть приложение?"
  close_the_program();
  EXPECT_EQ(read_text(file), "старое задание\n");

  // Changes given up at the close question take their own autosave with them.
  frame = new CommonAppFrame("calc");
  set_text(add(test::REQUIRED_TEXT), "sel=4");
  // The tick writes over the older text, and from here on the file is the window's own.
  frame->autosave_tick();
  ASSERT_NE(read_text(file).find("sel=4"), std::string::npos);
  test::RuleModalHook hook([](wxDialog*, const test::SeenDialog&) { return wxID_NO; });
  close_the_program();
  EXPECT_TRUE(hook.saw("Несохранённые изменения", "Есть несохранённые изменения.\nСохранить задание перед закрытием?"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Every edit of the model-source block changes the task as a field edit does; filling the block from a
// file or for a new task does not.
TEST_F(FrameTaskPersistenceTest, AnEditedModelSourceMarksTheTaskAndFillingItDoesNot) {
  PanelSourcePath& source = frame->workspace().source_path;
  // Setting a radio button or a check box from code sends no event, unlike setting a text control,
  // so the click is imitated by handing the widget an event that carries its id and itself as the
  // source.
  const auto send = [](wxWindow* widget, wxEventType type) {
    wxCommandEvent event(type, widget->GetId());
    event.SetEventObject(widget);
    event.SetInt(1);
    widget->ProcessWindowEvent(event);
  };
  // The edits run in this order on one block that is never reset: the last one needs a row to
  // remove, and the one before it adds a row.
  const std::vector<std::pair<std::string, std::function<void()>>> edits{
      {"a folder typed", [&] { source.picker(0)->GetTextCtrl()->SetValue("/модели/2030"); }},
      {"a file typed", [&] { source.picker(2)->GetTextCtrl()->SetValue("/модели/2030 зима макс.rg2"); }},
      {"another kind", [&] {
         source.radio(1)->SetValue(true);
         send(source.radio(1), wxEVT_RADIOBUTTON);
       }},
      {"exclusions ticked", [&] {
         source.exclusions_check()->SetValue(!source.exclusions_check()->GetValue());
         send(source.exclusions_check(), wxEVT_CHECKBOX);
       }},
      {"an exclusion added", [&] { source.exclusions_list()->add_paths({"/модели/старые"}); }},
      {"an exclusion removed", [&] { source.exclusions_list()->remove_row(source.exclusions_list()->file_items().at(0)); }},
  };
  test::TempDir dir;
  frame->path_file_task = text::path_text(dir / "source.calc");
  for (const auto& [name, edit] : edits) {
    // Saving before each edit clears the mark, so that each edit has to set it again by itself.
    frame->do_task_save();
    ASSERT_FALSE(frame->is_dirty()) << name;
    edit();
    EXPECT_TRUE(frame->is_dirty()) << name;
    EXPECT_EQ(title().rfind("* ", 0), 0u) << name;
  }
  frame->autosave_tick();
  ASSERT_TRUE(frame->autosave_file());
  // By now the folder radio button is the chosen one, yet the file path typed earlier is still
  // written: the fields of the kinds not chosen are kept too.
  EXPECT_NE(read_text(frame->autosave_path()).find("/модели/2030 зима макс.rg2"), std::string::npos);

  frame->do_task_save();
  // The load fills the same widgets that the edits above changed, so this is where filling by the
  // program has to be told apart from editing.
  frame->do_task_load(dir / "source.calc");
  EXPECT_FALSE(frame->is_dirty());
  EXPECT_EQ(from_wx(source.picker(2)->GetTextCtrl()->GetValue()), "/модели/2030 зима макс.rg2");
  frame->do_task_new();
  EXPECT_FALSE(frame->is_dirty());
}

// "Сохранить как" with a name typed without extension writes the module's task file.
TEST_F(FrameTaskPersistenceTest, SaveAsAddsTheModuleExtensionToANameWithoutOne) {
  // Only the last part of the path counts: "/d.x/задание" gets ".calc" although its folder has a
  // dot, while a name that already has an extension, even the foreign ".txt", stays as typed.
  for (const auto& [typed, written] : std::vector<std::pair<std::string, std::string>>{
           {"/d/Полное задание", "/d/Полное задание.calc"}, {"/d/своё.calc", "/d/своё.calc"},
           {"/d/копия.txt", "/d/копия.txt"}, {"/d.x/задание", "/d.x/задание.calc"}})
    EXPECT_EQ(frame->task_file_path(typed), written) << typed;
}

// A task file of another module opens in that module's window, or not at all.
TEST_F(FrameTaskPersistenceTest, ATaskOfAnotherModuleOpensInItsOwnWindowOrIsRefused) {
  test::TempDir dir;
  const std::filesystem::path file = dir / "сеть.static";
  {
    // This window exists only to produce a genuine task file of the "static" module; it is gone
    // before the file is opened.
    CommonAppFrame* writer = new CommonAppFrame("static");
    writer->path_file_task = text::path_text(file);
    writer->do_task_save();
    writer->stop_autosave_timer();
    writer->Destroy();
  }
  add(test::REQUIRED_TEXT);
  frame->path_file_task = "прежний.calc";
  frame->mark_clean();

  // The window is not bound to any set yet, so there is no "static" window to pass the file to,
  // and the load ends in one message that names the module.
  frame->do_task_load(file);
  EXPECT_EQ(frame->path_file_task, "прежний.calc");
  EXPECT_EQ(manager().tasks.size(), 1u);
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_NE(dialogs->shown()[0].text.find("static"), std::string::npos) << dialogs->shown()[0].text;

  CommonAppFrame* static_window = new CommonAppFrame("static");
  auto dict = std::make_shared<FrameDict>();
  dict->add(NameFrame::CALC, frame);
  dict->add(NameFrame::STATIC, static_window);
  frame->init_bind(dict);
  static_window->init_bind(dict);
  // The same call again, now with a "static" window in the set: the file goes there, and this
  // window keeps its own path.
  frame->do_task_load(file);
  EXPECT_EQ(frame->path_file_task, "прежний.calc");
  // The other window takes the file up from the event loop, after do_task_load has returned, so
  // the result is polled for.
  EXPECT_TRUE(test::run_gui_until([&] { return static_window->path_file_task == text::path_text(file); }));
  EXPECT_TRUE(static_window->IsShown());
  static_window->stop_autosave_timer();
  static_window->Destroy();
}

}  // namespace
}  // namespace velto::gui
