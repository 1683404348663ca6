// Where the completion dialog lands and how it is laid out when a window manager places and frames it
// (openbox here): a plain X server puts every window where it asks and hides such faults, so these
// tests run only under tools/under-window-manager.sh (CTest "gui_placement_under_openbox"). The
// screenshots they take are for people to look at.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>

#include "gui_fixture.h"
#include "presentation/wx/dialogs/calc_completion_dialog.h"
#include "presentation/wx/dialogs/frame_license_dialog.h"
#include "presentation/wx/dialogs/wx_dialogs.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

bool under_window_manager() {
  const char* manager = std::getenv("VELTO_WINDOW_MANAGER");
  return manager != nullptr && *manager != '\0';
}

CalcMessagesByCategory messages(int count) {
  CalcMessagesByCategory out;
  if (count == 0) return out;
  std::vector<CalcMessageRecord> warnings;
  for (int i = 1; i <= count; ++i)
    warnings.push_back({"Файлы РМ", "Файл «вариант " + std::to_string(i) + " зима max.rg2»: режим не сбалансирован, "
                                    "файл пропущен при сборке сводной таблицы."});
  out.push_back({"Предупреждение", warnings});
  return out;
}

// Screen rectangle of a window's visible part inside `outer`.
bool wholly_inside(const wxRect& inner, const wxRect& outer) { return outer.Contains(inner); }

class CalcCompletionPlacementTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!under_window_manager()) GTEST_SKIP() << "needs a window manager (tools/under-window-manager.sh)";
    test::ensure_gui();
    parent = new wxFrame(nullptr, wxID_ANY, "Расчет", wxPoint(200, 120), wxSize(900, 600));
    parent->Show();
    settle();
  }
  void TearDown() override {
    if (parent != nullptr) parent->Destroy();
    test::run_gui_for(100ms);
  }
  static void settle() {
    wxStopWatch watch;
    while (watch.Time() < 500) wxYield();
  }

  wxFrame* parent = nullptr;
  test::TempDir folder{"velto-результаты"};
};

TEST_P(CalcCompletionPlacementTest, CentredOnItsParentWithinTheScreenAndButtonsWhole) {
  const int count = GetParam();
  auto* dialog = new CalcCompletionDialog(parent, "Затрачено 12 с. Файлов РМ: 2.", folder.path(), messages(count));
  dialog->Show();
  settle();

  const wxRect screen = wxDisplay(parent).GetClientArea();
  const wxRect frame = dialog->GetScreenRect();
  EXPECT_TRUE(wholly_inside(frame, screen)) << "dialog " << frame.x << "," << frame.y << " " << frame.width << "x"
                                            << frame.height;
  const wxPoint centre = frame.GetPosition() + wxSize(frame.width / 2, frame.height / 2);
  const wxRect parent_rect = parent->GetScreenRect();
  const wxPoint parent_centre = parent_rect.GetPosition() + wxSize(parent_rect.width / 2, parent_rect.height / 2);
  EXPECT_NEAR(centre.x, parent_centre.x, 40);
  EXPECT_NEAR(centre.y, parent_centre.y, 40);

  const wxRect client(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
  for (const char* name : {"ok", "open_folder"}) {
    wxWindow* button = dialog->FindWindow(name);
    ASSERT_NE(button, nullptr) << name;
    const wxRect rect = button->GetScreenRect();
    EXPECT_GE(rect.height, button->GetMinSize().y) << name << " is cut";
    EXPECT_TRUE(wholly_inside(rect, client)) << name << " lies outside the dialog";
  }
  // No empty band under the buttons: the dialog ends a margin below them.
  const wxRect ok = dialog->FindWindow("ok")->GetScreenRect();
  EXPECT_LE(client.GetBottom() - ok.GetBottom(), 48) << "space under the buttons";

  if (auto* list = wxDynamicCast(dialog->FindWindow("messages"), wxScrolledWindow)) {
    int virtual_height = 0;
    list->GetVirtualSize(nullptr, &virtual_height);
    const bool overflows = virtual_height > list->GetClientSize().y;
    if (overflows) { EXPECT_TRUE(list->HasScrollbar(wxVERTICAL)) << "a list longer than its area scrolls"; }
    EXPECT_EQ(overflows, count >= 20) << "list " << virtual_height << " in " << list->GetClientSize().y;
  }
  if (!test::screenshot_folder().empty()) test::screenshot("calc_completion_openbox_" + std::to_string(count));
  dialog->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Messages, CalcCompletionPlacementTest, ::testing::Values(0, 4, 40));

// A question box as the user meets it: Russian stock buttons, framed by the window manager, which gives
// it the keyboard (Escape answers "Нет").
TEST(MessageBoxPlacementTest, AQuestionSpeaksRussianAndEscapeAnswersNo) {
  if (!under_window_manager()) GTEST_SKIP() << "needs a window manager (tools/under-window-manager.sh)";
  test::ensure_gui();
  std::string shot;
  test::ScriptedModalHook hook({wxID_NONE}, [&](wxDialog*) {
    wxStopWatch painted;
    while (painted.Time() < 500) wxYield();
    if (!test::screenshot_folder().empty()) shot = test::screenshot("message_box_yes_no");
    wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  EXPECT_FALSE(WxDialogs().ask_yes_no("Удаление панели", "Удалить панель «Расчёт УР»?"));
  EXPECT_EQ(hook.seen().size(), 1u);
}

wxPoint centre_of(const wxRect& rect) { return rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2); }

// The program hides its main window (the application's top window) while a module window is shown:
// the error details and the completion window come over the module window and wholly on the screen
// (openbox centres a dialog on its parent, wherever the program asks it to go).
TEST(DialogPlacementTest, ErrorDetailsAndCompletionComeOverTheShownWindow) {
  if (!under_window_manager()) GTEST_SKIP() << "needs a window manager (tools/under-window-manager.sh)";
  test::ensure_gui();
  const auto settle = [] {
    wxStopWatch watch;
    while (watch.Time() < 500) wxYield();
  };
  auto* main_window = new wxFrame(nullptr, wxID_ANY, "Главное окно", wxDefaultPosition, wxSize(480, 600));
  main_window->CentreOnScreen();
  main_window->Show();
  wxWindow* previous_top = wxTheApp->GetTopWindow();
  wxTheApp->SetTopWindow(main_window);
  auto* module = new wxFrame(nullptr, wxID_ANY, "Расчет установившихся режимов", wxDefaultPosition, wxSize(1100, 700));
  module->CentreOnScreen();
  module->Show();
  settle();
  main_window->Hide();
  settle();

  struct Seen {
    wxRect rect;
    wxWindow* parent;
  };
  std::vector<Seen> seen;
  int shot = 0;
  // Looked at from the application's queue, so that the dialog's own posted steps run meanwhile.
  test::ScriptedModalHook hook({wxID_NONE, wxID_NONE}, [&](wxDialog* dialog) {
    wxTheApp->CallAfter([&, dialog] {
      settle();
      seen.push_back({dialog->GetScreenRect(), dialog->GetParent()});
      if (!test::screenshot_folder().empty()) test::screenshot("dialog_over_shown_window_" + std::to_string(++shot));
      dialog->EndModal(wxID_CANCEL);
    });
  });
  EXPECT_FALSE(show_error_dialog(std::nullopt, "Ошибка при выполнении расчета\n  кадр 1\n  кадр 2"));
  WxDialogs().show_calc_finished({"Затрачено 12 с. Файлов РМ: 2.", std::nullopt, std::nullopt, false});

  const wxRect screen = wxDisplay(module).GetClientArea();
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& each : seen) {
    EXPECT_EQ(each.parent, module);
    EXPECT_TRUE(wholly_inside(each.rect, screen)) << each.rect.x << "," << each.rect.y << " " << each.rect.width << "x"
                                                  << each.rect.height;
  }
  for (const Seen& each : seen) {
    EXPECT_NEAR(centre_of(each.rect).x, centre_of(module->GetScreenRect()).x, 40);
    EXPECT_NEAR(centre_of(each.rect).y, centre_of(module->GetScreenRect()).y, 40);
  }

  wxTheApp->SetTopWindow(previous_top);
  module->Destroy();
  main_window->Destroy();
  test::run_gui_for(100ms);
}

}  // namespace
}  // namespace velto::gui
