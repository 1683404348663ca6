/*
 * Builds the whole set of application windows with CreateFrame and checks what a user meets:
 * titles, sizes, menus, tool bar, switching, dropped files and missing icons. Most tests share a
 * fixture whose scripted dialogs record each message, so a test reads dialogs->shown() where a
 * user would have to click. Menus are made on demand with build_menu and picked by an event sent
 * straight to the menu, so no popup opens. The icon test stands outside the fixture because it has
 * to alter the icon files before any window is made.
 */
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/wx/dialogs/frame_about_program.h"
#include "presentation/wx/frames/create_frame.h"
#include "presentation/wx/frames/frame_main.h"
#include "presentation/wx/frames/module_frames.h"
#include "presentation/wx/frames/task_file_drop_target.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/wx_mixin/tool_bar_id.h"
#include "presentation/wx/wx_text.h"
#include "presentation/shell_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

// Keeps the accelerator after the tab, so expected texts read like "Создать\tCtrl+N". A separator
// takes a place of its own as "-", which makes positions in this list equal to indexes into
// GetMenuItems().
std::vector<std::string> labels(wxMenu* menu) {
  std::vector<std::string> found;
  for (wxMenuItem* item : menu->GetMenuItems()) found.push_back(item->IsSeparator() ? "-" : from_wx(item->GetItemLabel()));
  return found;
}

// Compares the label without its accelerator or mnemonic. The result still belongs to `menu` and
// must not outlive it; nullptr means no submenu has that label.
wxMenu* submenu(wxMenu* menu, const std::string& label) {
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item->IsSubMenu() && from_wx(item->GetItemLabelText()) == label) return item->GetSubMenu();
  return nullptr;
}

// ProcessEvent is synchronous, so the handler has finished when this returns and its effects can
// be checked at once. It does not look at whether the item is enabled: a greyed one would be sent
// the event too.
void choose(wxMenu* menu, wxMenuItem* item) {
  wxCommandEvent event(wxEVT_MENU, item->GetId());
  event.SetEventObject(menu);
  menu->ProcessEvent(event);
}

class WindowSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frames.run_wx();
  }
  // Runs after tests that never opened the about window as well. wxWidgets only queues a top-level
  // window for deletion on Destroy(), so the event loop has to turn once more to delete the frames
  // while the fixture's members still exist.
  void TearDown() override {
    BuilderAboutProgram::destroy();
    for (const auto& [key, frame] : frames.dict_frame->items()) frame->Destroy();
    test::run_gui_for(50ms);
  }

  // Members are built in this order and destroyed in reverse: the folder is there before the
  // application and the windows, and outlasts them.
  test::ShellBaseFolder base;
  test::GuiFirst gui;
  // Shared with `installed`, so a test can read what was shown through the object that answers the
  // windows.
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed{dialogs};
  CreateFrame frames;
};

TEST_F(WindowSetTest, SixWindowsInOneDictionaryOnlyTheMainShown) {
  std::vector<NameFrame> keys;
  for (const auto& [key, frame] : frames.dict_frame->items()) {
    keys.push_back(key);
    EXPECT_EQ(frame->dict_frame(), frames.dict_frame);
    EXPECT_EQ(frame->IsShown(), key == NameFrame::MAIN) << enum_value(key);
  }
  // Comparing whole vectors fixes the dictionary's iteration order too, not just which keys it
  // has.
  EXPECT_EQ(keys, (std::vector<NameFrame>{NameFrame::MAIN, NameFrame::EDIT, NameFrame::CALC, NameFrame::STATIC,
                                          NameFrame::TKZ, NameFrame::OTHER}));
  EXPECT_EQ(from_wx(frames.main_frame->GetTitle()), "Вельто 1.3.3 от 26.06.2026 [64bit]");
  EXPECT_EQ(frames.main_frame->GetSize(), wxSize(480, 600));
  EXPECT_FALSE(frames.main_frame->GetWindowStyleFlag() & wxRESIZE_BORDER);
  EXPECT_EQ(from_wx(frames.calc_frame->GetTitle()), "Расчет установившихся режимов");
  // 1100 × 900, or the screen when it is smaller.
  wxSize expected(1100, 900);
  // DecTo lowers width and height separately: a client area of 1280 × 800 gives 1100 × 800.
  expected.DecTo(wxDisplay(0u).GetClientArea().GetSize());
  EXPECT_EQ(frames.calc_frame->GetSize(), expected);
  EXPECT_EQ(from_wx(frames.other_frame->GetStatusBar()->GetStatusText()), "Файл задания не сохранен.");
  // The other module has no model source.
  EXPECT_FALSE(frames.other_frame->source_panel->IsShown());
  EXPECT_TRUE(frames.tkz_frame->source_panel->IsShown());
}

TEST_F(WindowSetTest, MainButtonsSwitchAndModulesComeBack) {
  MainFrame* main = frames.main_frame;
  for (const Buttons member : {Buttons::EDIT, Buttons::CALC, Buttons::TKZ, Buttons::OTHER}) {
    // Stops the test before operator[] below, which would insert a null button for a missing key.
    ASSERT_TRUE(main->button_widgets.count(member));
    EXPECT_TRUE(main->button_widgets[member]->GetBitmap().IsOk()) << enum_value(member);
  }
  EXPECT_FALSE(main->button_widgets.count(Buttons::STATIC));
  test::click_window(main->button_widgets[Buttons::TKZ]);
  EXPECT_FALSE(main->IsShown());
  EXPECT_TRUE(frames.tkz_frame->IsShown());
  frames.tkz_frame->do_main_menu();
  EXPECT_TRUE(main->IsShown());
  EXPECT_FALSE(frames.tkz_frame->IsShown());
  EXPECT_EQ(from_wx(main->recent_header->GetLabel()), "Нет последних заданий");
  for (wxStaticText* link : main->recent_links) EXPECT_FALSE(link->IsShown());
}

TEST_F(WindowSetTest, GoMenuListsTheOtherModulesAndSwitches) {
  CommonAppFrame* calc = frames.calc_frame;
  // Shown first, since module windows start hidden and the later check that calc is hidden would
  // otherwise prove nothing.
  calc->Show();
  auto menu = calc->build_menu("Переход");
  ASSERT_TRUE(menu);
  EXPECT_EQ(labels(menu.get()), (std::vector<std::string>{"Главное меню\tCtrl+M", "-", "Изменение и анализ РМ\tCtrl+E",
                                                          "Расчет ТКЗ\tCtrl+K", "Прочее\tCtrl+P"}));
  // Index 3 is "Расчет ТКЗ": the main menu entry is 0, the separator 1 and the edit module 2. The
  // window's own module is not listed.
  choose(menu.get(), menu->GetMenuItems()[3]);
  EXPECT_FALSE(calc->IsShown());
  EXPECT_TRUE(frames.tkz_frame->IsShown());
  // During a run "Переход" opens nothing.
  frames.tkz_frame->work_run_module = true;
  EXPECT_FALSE(frames.tkz_frame->build_menu("Переход"));
  frames.tkz_frame->work_run_module = false;
  // An unknown menu title gives an empty pointer, the same answer as a menu barred during a run.
  EXPECT_FALSE(calc->build_menu("Нет такого"));
}

TEST_F(WindowSetTest, FileMenuRecentAutosaveAndTestTasks) {
  CommonAppFrame* calc = frames.calc_frame;
  auto menu = calc->build_menu("Файл");
  EXPECT_EQ(labels(menu.get()),
            (std::vector<std::string>{"Создать\tCtrl+N", "Открыть\tCtrl+O", "Сохранить\tCtrl+S",
                                      "Сохранить как\tCtrl+Shift+S", "-", "Последние задания", "Тестовые задания"}));
  wxMenu* recent = submenu(menu.get(), "Последние задания");
  ASSERT_NE(recent, nullptr);
  // An empty list is shown as one disabled placeholder, so the submenu itself is never blank here.
  ASSERT_EQ(recent->GetMenuItemCount(), 1u);
  EXPECT_EQ(from_wx(recent->GetMenuItems()[0]->GetItemLabel()), "Нет последних файлов");
  EXPECT_FALSE(recent->GetMenuItems()[0]->IsEnabled());
  wxMenu* tests = submenu(menu.get(), "Тестовые задания");
  ASSERT_EQ(labels(tests), std::vector<std::string>{"1. Тестовое задание.calc"});

  // The test task opens from its entry.
  choose(tests, tests->GetMenuItems()[0]);
  // Opening has already finished here: the window holds the task and its path, the status bar
  // shows that path, and the file has entered the recent list for "calc".
  ASSERT_NE(calc->task(), nullptr);
  EXPECT_EQ(calc->path_file_task, (base.test_rm() / "Тестовое задание.calc").string());
  EXPECT_EQ(from_wx(calc->GetStatusBar()->GetStatusText()), calc->path_file_task);
  ASSERT_EQ(USER.recent_tasks.get_files("calc").size(), 1u);

  // An autosave file comes first; a deleted recent file stays listed, greyed.
  test::write_file(base.path() / ".autosave" / "autosave.calc", "x");
  test::write_file(base.path() / "gone.calc", "x");
  // Added while the file exists and deleted afterwards, which leaves a recent entry whose path
  // leads nowhere.
  USER.recent_tasks.add_file("calc", (base.path() / "gone.calc").string());
  std::filesystem::remove(base.path() / "gone.calc");
  // A built menu is a snapshot, so it is made again to pick up the new files. `recent` pointed
  // into the old menu and has to be looked up afresh.
  menu = calc->build_menu("Файл");
  recent = submenu(menu.get(), "Последние задания");
  const auto entries = labels(recent);
  // One autosave entry, one separator and two recent files, newest first: gone.calc, then the test
  // task opened above.
  ASSERT_EQ(entries.size(), 4u);
  // rfind with start 0 can match only at the beginning, so this is a prefix test; the text after
  // the bracket is left open.
  EXPECT_EQ(entries[0].rfind("Автосохранение (", 0), 0u);
  EXPECT_EQ(entries[1], "-");
  EXPECT_EQ(entries[2].rfind("1. gone.calc", 0), 0u) << entries[2];
  // The full path travels in the item's help string, while the label begins with a number and the
  // file name.
  EXPECT_EQ(from_wx(recent->GetMenuItems()[2]->GetHelp()), (base.path() / "gone.calc").string());
  EXPECT_FALSE(recent->GetMenuItems()[2]->IsEnabled());
  EXPECT_TRUE(recent->GetMenuItems()[3]->IsEnabled());
  // The window did not write that autosave: it is not the window's to remove.
  calc->remove_autosave();
  EXPECT_TRUE(calc->autosave_file());
  std::filesystem::remove(base.path() / ".autosave" / "autosave.calc");
  EXPECT_FALSE(calc->autosave_file());
}

TEST_F(WindowSetTest, EditViewAndHelpMenus) {
  auto edit = frames.edit_frame->build_menu("Правка");
  EXPECT_EQ(labels(edit.get()), (std::vector<std::string>{"Отменить\tCtrl+Z", "Повторить\tCtrl+Y"}));
  EXPECT_FALSE(edit->GetMenuItems()[0]->IsEnabled());
  EXPECT_FALSE(edit->GetMenuItems()[1]->IsEnabled());
  auto view = frames.edit_frame->build_menu("Вид");
  EXPECT_EQ(labels(view.get()),
            (std::vector<std::string>{"Свернуть панели задания\tCtrl+-", "Развернуть панели задания\tCtrl+="}));
  auto help = frames.edit_frame->build_menu("Справка");
  // Separators count as positions: sending the task is index 6 and the about entry index 8 in the
  // choices below.
  EXPECT_EQ(labels(help.get()),
            (std::vector<std::string>{"Справка\tF1", "Открыть папку help", "Открыть папку RastrWin3/macro", "-",
                                      "Проверить обновления...", "-", "Отправить текущее задание разработчику", "-",
                                      "О программе"}));
  // No saved task: the user is told to save first.
  choose(help.get(), help->GetMenuItems()[6]);
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Отправка задания");
  // One about window, raised again on the second opening.
  choose(help.get(), help->GetMenuItems()[8]);
  AboutFrame* about = BuilderAboutProgram::about_frame();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(from_wx(about->GetTitle()), "О программе ...");
  choose(help.get(), help->GetMenuItems()[8]);
  EXPECT_EQ(BuilderAboutProgram::about_frame(), about);
  about->Close();
  // No event loop runs between Close() and this check, so the pointer must be cleared during
  // closing and not by the later deletion of the window.
  EXPECT_EQ(BuilderAboutProgram::about_frame(), nullptr);
}

TEST_F(WindowSetTest, ToolBarButtonsInOrderWithIcons) {
  ToolBarPanel* toolbar = frames.static_frame->toolbar;
  std::vector<std::string> found;
  for (wxWindow* child : toolbar->GetChildren()) {
    auto* button = dynamic_cast<ThemedButton*>(child);
    // Each direct child has to be a ThemedButton; a separator or spacer window added to the tool
    // bar would stop the test here.
    ASSERT_NE(button, nullptr);
    found.push_back(from_wx(button->GetLabel()));
    EXPECT_TRUE(button->GetBitmap().IsOk());
    EXPECT_EQ(button->GetSize().y, 44);
  }
  EXPECT_EQ(found, (std::vector<std::string>{"Главное меню", "Создать", "Открыть", "Сохранить", "Сохранить как",
                                             "Настройки", "Справка", "Пуск"}));
  // FindWindow takes a window id, not a position: 9 is the second button, 7 the last and 1 the
  // first. Renumbering the ids breaks these lines.
  EXPECT_EQ(toolbar->FindWindow(9)->GetName(), "TASK_NEW");
  EXPECT_EQ(from_wx(toolbar->FindWindow(7)->GetToolTipText()), "Запуск приложения (Ctrl+R)");
  toolbar->EnableTool(7, false);
  EXPECT_FALSE(toolbar->IsToolEnabled(7));
  // "Главное меню" goes back to the main window.
  frames.static_frame->Show();
  // The static window was shown just before, so finding it hidden afterwards shows that the click
  // did it.
  test::click_window(toolbar->FindWindow(1));
  EXPECT_TRUE(frames.main_frame->IsShown());
  EXPECT_FALSE(frames.static_frame->IsShown());
}

TEST_F(WindowSetTest, DroppedFilesOnAModuleWindow) {
  TaskFileDropTarget target(frames.tkz_frame);
  EXPECT_FALSE(target.drop({}));
  // The extension is compared without regard to case, the first match wins over c.tkz, and the
  // path keeps its spelling.
  EXPECT_EQ(first_task_file({"a.txt", "b.TKZ", "c.tkz"}, "tkz"), std::filesystem::path("b.TKZ"));
  // A file called just "tkz" has no extension, so it does not match.
  EXPECT_FALSE(first_task_file({"tkz", "a.calc"}, "tkz"));
  EXPECT_FALSE(target.drop({"/x/задание.calc"}));
  // Exactly one message: the empty drop above was refused silently.
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0],
            (ScriptedDialogs::Shown{"Неподходящий файл", "Ожидается файл с расширением .tkz\nПолучен: задание.calc"}));
}

TEST_F(WindowSetTest, DroppedFilesOnTheMainWindow) {
  MainPanelTaskFileDropTarget target(frames.main_frame);
  EXPECT_FALSE(target.drop({}));
  // Unlike first_task_file, which looks past a.txt, the main window refuses this drop because of
  // its first path, although the second has a known extension.
  EXPECT_FALSE(target.drop({"/x/задание.yaml", "/x/b.calc"}));
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].text,
            "Ожидается файл задания с расширением: .edit, .calc, .static, .tkz, .other\nПолучен: задание.yaml");
  EXPECT_TRUE(frames.main_frame->IsShown());
  // Capitals open too; the static window is reached only this way.
  EXPECT_TRUE(target.drop({base.path() / "нет.STATIC"}));
  // The test writes no such file, so the switch of windows rests on the extension and not on a
  // loaded task.
  EXPECT_TRUE(frames.static_frame->IsShown());
  EXPECT_FALSE(frames.main_frame->IsShown());
  // Before the dictionary is set nothing opens and nothing is said.
  auto* lonely = new MainFrame("x", wxSize(480, 600), wxDEFAULT_FRAME_STYLE);
  // This frame is made directly, not by CreateFrame, so it has no dictionary to find a module
  // window in. The dialog count stays at the one from the refused drop.
  EXPECT_FALSE(lonely->open_task_file("a.calc"));
  EXPECT_EQ(dialogs->shown().size(), 1u);
  lonely->Destroy();
}

}  // namespace
}  // namespace velto::gui

namespace velto::gui {
namespace {

TEST(WindowSetIcons, MissingIconsLeaveButtonsWithoutPictures) {
  test::ensure_gui();
  test::ShellBaseFolder base;
  // Two icons are missing and one is unreadable, which covers the three warnings checked below.
  // The files must change before run_wx builds the buttons, and the log capture must start before
  // it too.
  std::filesystem::remove(base.path() / "resources" / "icons" / "run.png");
  std::filesystem::remove(base.path() / "resources" / "icons" / "module_tkz.png");
  test::write_file(base.path() / "resources" / "icons" / "info.png", "not a picture");
  test::LogCapture log;
  CreateFrame frames;
  frames.run_wx();
  const auto* run = dynamic_cast<ThemedButton*>(frames.calc_frame->toolbar->FindWindow(7));
  ASSERT_NE(run, nullptr);
  // A tool bar button without its icon still carries a 28 × 28 bitmap, whereas the module button
  // below is left with none.
  EXPECT_EQ(run->GetBitmap().GetSize(), wxSize(28, 28));
  EXPECT_EQ(from_wx(run->GetLabel()), "Пуск");
  EXPECT_TRUE(log.contains("Иконка не найдена: ", "warning"));
  EXPECT_TRUE(log.contains("Невалидный bitmap для иконки: ", "warning"));
  EXPECT_TRUE(log.contains("Иконка модуля не найдена: ", "warning"));
  ThemedButton* tkz = frames.main_frame->button_widgets[Buttons::TKZ];
  EXPECT_FALSE(tkz->GetBitmap().IsOk());
  // The button without a picture keeps the height of its neighbour, so the row stays even.
  EXPECT_EQ(tkz->GetSize().y, frames.main_frame->button_widgets[Buttons::CALC]->GetSize().y);
  // Does the fixture's clean-up by hand: the queued deletions are carried out while the folder
  // still exists.
  for (const auto& [key, frame] : frames.dict_frame->items()) frame->Destroy();
  test::run_gui_for(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace velto::gui
