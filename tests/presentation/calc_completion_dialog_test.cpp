/*
 * Checks the window that ends a calculation: its title and text, the results folder with its
 * button, and the list of messages grouped by category. Most tests build CalcCompletionDialog
 * directly and look up its controls by window name, so those names are part of what the tests
 * depend on. The last test goes through Dialogs from a worker thread instead, while the GUI thread
 * keeps handling events. Message boxes raised by the dialog are caught by a modal hook and then
 * read back through seen().
 */
#include "presentation/wx/dialogs/calc_completion_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <future>

#include "gui_fixture.h"
#include "presentation/shell_fixture.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

// Searches the dialog's descendants by window name. A missing control and one of another class
// both give null.
template <class Kind>
Kind* child(wxWindow* dialog, const char* name) {
  return wxDynamicCast(dialog->FindWindow(name), Kind);
}

// Collects the labels in the order of the area's children, which is how the tests see the category
// order. Without a messages area the list is empty.
std::vector<std::string> headings(wxWindow* dialog) {
  std::vector<std::string> found;
  if (wxWindow* area = dialog->FindWindow("messages")) {
    for (wxWindow* window : area->GetChildren()) {
      if (window->GetName() == "heading") found.push_back(from_wx(window->GetLabel()));
    }
  }
  return found;
}

// Follows the same child order as headings(), so index 0 here belongs to the first heading.
std::vector<wxTextCtrl*> message_texts(wxWindow* dialog) {
  std::vector<wxTextCtrl*> found;
  if (wxWindow* area = dialog->FindWindow("messages")) {
    for (wxWindow* window : area->GetChildren()) {
      if (window->GetName() == "messages_text") found.push_back(wxDynamicCast(window, wxTextCtrl));
    }
  }
  return found;
}

// The categories are deliberately out of display order, one of them must not be shown at all, and
// one record has an empty source, so a single sample covers sorting, filtering and the text
// without a prefix.
CalcMessagesByCategory sample_messages() {
  return {{"Информация", {{"Расчет УР", "Обработано 3 файла РМ."}, {"", "Сообщение без источника"}}},
          {"Отладка", {{"x", "не показывается"}}},
          {"Предупреждение", {{"Файлы РМ", "Файл «зима 2026 max.rg2» пропущен: в имени нет года."}}},
          {"Ошибка", {{"Отключения", "Режим не сбалансирован в схеме «Ремонт ВЛ 220 кВ Северная – Южная»"}}}};
}

class CalcCompletionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_gui(); }
  test::TempDir folder{"velto-результаты"};
};

TEST_F(CalcCompletionDialogTest, ShowsTextFolderAndCategoriesInOrder) {
  // The spaces in front and the line break at the end are there to be trimmed; the label below is
  // expected without them.
  CalcCompletionDialog dialog(nullptr, "  Затрачено 1 мин 5 с. Файлов РМ: 3.\n", folder.path(), sample_messages());
  EXPECT_EQ(from_wx(dialog.GetTitle()), "Расчет выполнен успешно");
  EXPECT_EQ(from_wx(child<wxStaticText>(&dialog, "end_text")->GetLabel()), "Затрачено 1 мин 5 с. Файлов РМ: 3.");
  EXPECT_EQ(from_wx(child<wxStaticText>(&dialog, "folder_label")->GetLabel()), "Папка с результатами расчетов");
  auto* path = child<wxTextCtrl>(&dialog, "folder_path");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(from_wx(path->GetValue()), text::path_text(folder.path()));
  EXPECT_FALSE(path->IsEditable());
  EXPECT_TRUE(child<ThemedButton>(&dialog, "open_folder")->IsEnabled());
  EXPECT_EQ(from_wx(child<ThemedButton>(&dialog, "ok")->GetLabel()), "ОК");

  // Errors come first, then warnings, then information, whatever the order of the input; "Отладка"
  // gets no heading.
  EXPECT_EQ(headings(&dialog), (std::vector<std::string>{"Ошибка", "Предупреждение", "Информация"}));
  const auto texts = message_texts(&dialog);
  ASSERT_EQ(texts.size(), 3u);
  // One line per record: the source goes in brackets before the text, and an empty source leaves
  // no brackets behind.
  EXPECT_EQ(texts[2]->GetValue(), to_wx(std::string_view("[Расчет УР] Обработано 3 файла РМ.\nСообщение без источника")));
  EXPECT_EQ(texts[0]->GetForegroundColour(), UIHelper::get_color("OFF"));
  EXPECT_EQ(texts[1]->GetForegroundColour(), UIHelper::get_color("WARNING"));
  EXPECT_EQ(texts[2]->GetForegroundColour(), UIHelper::get_color("INFO"));

  EXPECT_GE(dialog.GetClientSize().x, 520);
  EXPECT_GE(dialog.GetMinClientSize().x, 520);
  // As high as its content: the buttons end a margin above the bottom.
  const wxWindow* ok = dialog.FindWindow("ok");
  // Gap under the button: client height minus the button's top in client coordinates plus its
  // height. With a height of 400, a top of 340 and a button 32 high it is 400 - 372 = 28.
  EXPECT_LE(dialog.GetClientSize().y - (dialog.ScreenToClient(ok->GetScreenPosition()).y + ok->GetSize().y), 48);
  for (const char* button : {"open_folder", "ok"}) {
    EXPECT_GE(dialog.FindWindow(button)->GetSize().x, 180);
    EXPECT_GE(dialog.FindWindow(button)->GetSize().y, 32);
  }
}

// A stopped run does not read as a success.
TEST_F(CalcCompletionDialogTest, AStoppedRunIsTitledSo) {
  // The last argument marks the run as stopped and changes the title; the text is still shown as
  // given.
  CalcCompletionDialog dialog(nullptr, "Выполнение прервано пользователем.", folder.path(), sample_messages(), true);
  EXPECT_EQ(from_wx(dialog.GetTitle()), "Расчет прерван");
  EXPECT_EQ(from_wx(child<wxStaticText>(&dialog, "end_text")->GetLabel()), "Выполнение прервано пользователем.");
  dialog.Show();
  test::run_gui_for(std::chrono::milliseconds(50));
  test::screenshot_of(&dialog, "calc_completion_stopped");
}

// A run folder deep in a model source, wider than the window: wrapped, every character inside the field.
TEST_F(CalcCompletionDialogTest, ALongRunFolderIsShownWhole) {
  std::filesystem::path deep = folder.path();
  for (const char* part : {"Модели ОЭС Средней Волги зимний максимум", "2026", "calc", "Расчет УР 2026-06-30 14-05-33",
                           "Нормальная схема и ремонты ВЛ 220-500 кВ"})
    deep /= text::to_path(part);
  CalcCompletionDialog dialog(nullptr, "Готово", deep, std::nullopt);
  dialog.Show();
  // Gives the shown window time to handle its size and paint events, since the wrapping measured
  // below depends on the final width.
  test::run_gui_for(std::chrono::milliseconds(200));
  auto* path = child<wxTextCtrl>(&dialog, "folder_path");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(from_wx(path->GetValue()), text::path_text(deep));
  // Asks for the place of the last character itself, hence the minus one; the last position lies
  // after it.
  const wxPoint last = path->PositionToCoords(path->GetLastPosition() - 1);
  ASSERT_NE(last, wxDefaultPosition);
  EXPECT_GE(last.x, 0);
  EXPECT_LT(last.x, path->GetClientSize().x);
  EXPECT_GE(last.y, path->GetCharHeight());  // on a later line than the first
  // The bottom of the last line may exceed the client area by at most 2 pixels.
  EXPECT_LE(last.y + path->GetCharHeight(), path->GetClientSize().y + 2);
  // The field lies inside the window, and the window on the screen.
  const wxRect field(dialog.ScreenToClient(path->GetScreenPosition()), path->GetSize());
  EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(field));
  test::screenshot_of(&dialog, "calc_completion_long_folder");
}

TEST_F(CalcCompletionDialogTest, BlankTextNoFolderAndOnlyOtherCategories) {
  // Whitespace alone counts as no text and is replaced by the default sentence. A list holding
  // just a category that is not shown creates no messages area at all.
  CalcCompletionDialog dialog(nullptr, " \t\n", std::nullopt, CalcMessagesByCategory{{"Отладка", {{"", "x"}}}});
  EXPECT_EQ(from_wx(child<wxStaticText>(&dialog, "end_text")->GetLabel()), "Расчет успешно завершен.");
  EXPECT_EQ(dialog.FindWindow("folder_label"), nullptr);
  EXPECT_EQ(dialog.FindWindow("folder_path"), nullptr);
  EXPECT_FALSE(child<ThemedButton>(&dialog, "open_folder")->IsEnabled());
  EXPECT_EQ(dialog.FindWindow("messages"), nullptr);
  // Without messages the fitted size is the minimum size, never below 520 x 320.
  EXPECT_EQ(dialog.GetMinClientSize(), dialog.GetClientSize());
  EXPECT_GE(dialog.GetMinClientSize().x, 520);
  EXPECT_GE(dialog.GetMinClientSize().y, 320);
}

TEST_F(CalcCompletionDialogTest, OnlyInformationGivesOneHeading) {
  CalcCompletionDialog dialog(nullptr, "", folder.path(), CalcMessagesByCategory{{"Информация", {{"", "Одно"}}}});
  EXPECT_EQ(headings(&dialog), (std::vector<std::string>{"Информация"}));
}

TEST_F(CalcCompletionDialogTest, LongListScrollsAndEachTextShowsAllItsLines) {
  std::vector<CalcMessageRecord> many;
  for (int i = 1; i <= 40; ++i) {
    many.push_back({"Панель " + std::to_string(i), "Сообщение номер " + std::to_string(i) +
                                                        " о расчете режима с достаточно длинным текстом, который переносится"});
  }
  CalcCompletionDialog dialog(nullptr, "Готово", folder.path(), CalcMessagesByCategory{{"Предупреждение", many}});
  auto* area = child<wxScrolledWindow>(&dialog, "messages");
  ASSERT_NE(area, nullptr);
  // The visible part is capped at 200 pixels while the content is taller, so the list has to
  // scroll instead of stretching the dialog.
  EXPECT_LE(area->GetSize().y, 200);
  EXPECT_GT(area->GetVirtualSize().y, 200);
  const auto texts = message_texts(&dialog);
  // All records of a category share one text control, so 40 messages still give a single entry.
  ASSERT_EQ(texts.size(), 1u);
  // 40 records, each wrapping: more than 40 lines of text.
  EXPECT_GT(texts[0]->GetSize().y, 40 * texts[0]->GetCharHeight());
  // The height is 2 pixels plus a whole number of lines, so no line is cut in half. With a line
  // height of 17, 50 lines give 852, and (852 - 2) % 17 is 0.
  EXPECT_EQ((texts[0]->GetSize().y - 2) % texts[0]->GetCharHeight(), 0);
  // The user may make a long dialog smaller again, down to a short list, never below the buttons.
  EXPECT_LT(dialog.GetMinClientSize().y, dialog.GetClientSize().y);
  EXPECT_GE(dialog.GetMinClientSize().x, 520);
  EXPECT_GE(dialog.GetMinClientSize().y, 320);
}

TEST_F(CalcCompletionDialogTest, DeletedFolderIsReportedAndTheWindowStays) {
  // The path is never created, which to the dialog is the same as a folder deleted after the run.
  const auto gone = folder / "Расчет 2026-06-30";
  CalcCompletionDialog dialog(nullptr, "Готово", gone, std::nullopt);
  test::ScriptedModalHook hook;
  wxCommandEvent click(wxEVT_BUTTON, dialog.FindWindow("open_folder")->GetId());
  click.SetEventObject(dialog.FindWindow("open_folder"));
  // ProcessEvent runs the handler before returning, so the message box is already recorded on the
  // next line.
  dialog.FindWindow("open_folder")->GetEventHandler()->ProcessEvent(click);
  const auto seen = hook.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Ошибка");
  EXPECT_EQ(seen[0].message, "Папка " + text::path_text(gone) + " не найдена.");
  EXPECT_TRUE(seen[0].style & wxICON_WARNING);
  // The failed opening must neither close nor delete the dialog, so the user can still read the
  // messages.
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_FALSE(dialog.IsBeingDeleted());
}

// No file manager opens the folder: the message names it, so the user can go there.
TEST_F(CalcCompletionDialogTest, AFolderNoFileManagerOpensIsNamed) {
  test::TempDir programs("velto-failing-opener");
  // Stands in for the system opener and fails with exit code 3. It needs the execute permission
  // set below, and its absolute interpreter path keeps it runnable under the narrowed PATH.
  test::write_file(programs / "xdg-open", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(programs / "xdg-open", std::filesystem::perms::owner_all);
  // PATH holds just this folder, so a search along it finds the failing script and not an
  // installed opener.
  const test::ScopedEnv path("PATH", text::path_text(programs.path()));
  CalcCompletionDialog dialog(nullptr, "Готово", folder.path(), std::nullopt);
  test::ScriptedModalHook hook;
  test::click(&dialog, "open_folder");
  const auto seen = hook.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Ошибка");
  // A search limited to position 0 is a prefix test: the message starts with the folder, and the
  // details after the line break may vary as long as they name xdg-open.
  EXPECT_EQ(seen[0].message.rfind("Не удалось открыть папку " + text::path_text(folder.path()) + ".\n", 0), 0u)
      << seen[0].message;
  EXPECT_NE(seen[0].message.find("xdg-open"), std::string::npos) << seen[0].message;
  EXPECT_TRUE(seen[0].style & wxICON_ERROR);
}

TEST_F(CalcCompletionDialogTest, ShownModallyFromAWorkerAndClosedWithOk) {
  std::string shot;
  std::vector<std::string> shown_headings;
  // wxID_NONE lets the dialog really run instead of being answered by the hook. The callback
  // therefore has to press "ОК" itself, or the worker would go on waiting.
  test::ScriptedModalHook hook({wxID_NONE}, [&](wxDialog* dialog) {
    shown_headings = headings(dialog);
    if (!test::screenshot_folder().empty()) {
      // Keeps yielding for 400 ms so that the window is painted before the picture is taken;
      // without a screenshot folder the wait is skipped.
      wxStopWatch painted;
      while (painted.Time() < 400) wxYield();
      shot = test::screenshot("calc_completion_dialog");
    }
    auto* ok = dialog->FindWindow("ok");
    wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
    click.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(click);
  });
  // The launch policy matters: a deferred task would not start by itself, and its wait_for would
  // never answer ready.
  auto done = std::async(std::launch::async, [&] {
    Dialogs::dialog_calc_finished("Затрачено 12 с. Файлов РМ: 2.", folder.path(), sample_messages());
  });
  // The GUI thread must keep handling events here, because the worker's dialog is shown on it. A
  // wait of 0 ms merely polls, while blocking on the future would leave both threads waiting for
  // each other.
  EXPECT_TRUE(test::run_gui_until([&] { return done.wait_for(0ms) == std::future_status::ready; }, 30s));
  // Rethrows an exception from the worker, so a failure there fails the test.
  done.get();
  EXPECT_EQ(shown_headings, (std::vector<std::string>{"Ошибка", "Предупреждение", "Информация"}));
  const auto seen = hook.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, "calc_completion_dialog");
  // The call came from the worker, yet the dialog has to appear on the GUI thread.
  EXPECT_TRUE(seen[0].on_gui_thread);
  EXPECT_TRUE(seen[0].style & wxSTAY_ON_TOP);
  if (!shot.empty()) std::printf("screenshot: %s\n", shot.c_str());
}

}  // namespace
}  // namespace velto::gui
