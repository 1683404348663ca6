/*
 * Checks the dialogs that show a text, namely the licence agreement and the error report, and the
 * function that turns a file into the text to show. A RuleModalHook is told of each modal dialog
 * before it opens and either answers in its place or lets it open with a click already queued. The
 * tests then compare the returned answer with what the dialog held. The error dialog is also asked
 * for from a worker thread, while the main thread goes on handling events.
 */
#include "presentation/wx/dialogs/frame_license_dialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/textctrl.h>

#include <fstream>
#include <future>

#include <wx/stopwatch.h>

#include "core/error/error.h"
#include "presentation/gui_fixture.h"
#include "presentation/wx/wx_text.h"
#include "presentation/shell_fixture.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

class TextDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_gui(); }
  test::TempDir folder{"velto-диалоги"};
};

TEST_F(TextDialogsTest, FileTextOrTheReasonItCannotBeShown) {
  test::write_file(folder / "LICENSE.txt", "Соглашение");
  // Neither 0xFF nor 0xFE can occur in UTF-8, so these two bytes are enough to make the text
  // undecodable.
  test::write_file(folder / "bad.txt", std::string("\xff\xfe", 2));
  EXPECT_EQ(dialog_text_of_file(folder / "LICENSE.txt"), "Соглашение");
  const std::string missing = (folder / "нет.txt").string();
  EXPECT_EQ(dialog_text_of_file(folder / "нет.txt"), "Файл не найден " + missing + ".");
  EXPECT_EQ(dialog_text_of_file(folder / "bad.txt"),
            "Ошибка чтения файла: неверная кодировка " + (folder / "bad.txt").string() + ".");
  // A folder exists but cannot be read as a file, so it gets the general reading error and not the
  // "not found" text.
  EXPECT_NE(dialog_text_of_file(folder.path()).find("Ошибка при чтении файла "), std::string::npos);
}

TEST_F(TextDialogsTest, NeitherFileNorTextIsRefused) {
  try {
    // With no file and an empty text the constructor itself throws, so the failure below is
    // reached only if a dialog was made.
    WindowDialog dialog(nullptr, std::nullopt, "");
    ADD_FAILURE();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Не указан ни info_file, ни txt_info для отображения в диалоге.");
  }
}

TEST_F(TextDialogsTest, AgreementAnswers) {
  // "Я согласен" agrees even when the file is missing; the text box then says so.
  std::string shown_text;
  {
    test::RuleModalHook hook([&](wxDialog* dialog, const test::SeenDialog& seen) {
      // An ID returned here becomes the result of a dialog that never opens; wxID_NONE lets the
      // dialog open and run its own loop.
      if (seen.kind != "LicenseDialog") return static_cast<int>(wxID_OK);
      auto* license = static_cast<LicenseDialog*>(dialog);
      shown_text = from_wx(license->window_text()->GetValue());
      // The hook runs before the modal loop starts, so the click is queued for that loop; clicked
      // at once, the button would have no running loop to end.
      dialog->CallAfter([license] { test::click_window(license->agree_button); });
      return static_cast<int>(wxID_NONE);
    });
    EXPECT_TRUE(show_license_dialog(folder / "LICENSE.txt"));
  }
  EXPECT_EQ(shown_text, "Файл не найден " + (folder / "LICENSE.txt").string() + ".");

  // "Не согласен" refuses with the "Отказ" message.
  {
    test::RuleModalHook hook([&](wxDialog* dialog, const test::SeenDialog& seen) {
      if (seen.kind != "LicenseDialog") return static_cast<int>(wxID_OK);
      auto* license = static_cast<LicenseDialog*>(dialog);
      dialog->CallAfter([license] { test::click_window(license->disagree_button); });
      return static_cast<int>(wxID_NONE);
    });
    EXPECT_FALSE(show_license_dialog(folder / "LICENSE.txt"));
    EXPECT_TRUE(hook.saw("Отказ", "Вы не согласились с условиями лицензии."));
  }

  // Closed by its title-bar box: refused, without the message.
  {
    test::RuleModalHook hook([](wxDialog*, const test::SeenDialog&) { return static_cast<int>(wxID_CANCEL); });
    EXPECT_FALSE(show_license_dialog(folder / "LICENSE.txt"));
    EXPECT_FALSE(hook.saw("Отказ"));
  }
}

// The first-start agreement stands in the middle of the screen and wraps its long lines.
TEST_F(TextDialogsTest, TheAgreementIsCentredOnTheScreenAndWrapsItsText) {
  std::string line;
  for (int i = 0; i < 60; ++i) line += "условие ";
  {
    // The unnamed stream is closed at the end of this statement, so the whole line is on disk
    // before the dialog reads it.
    std::ofstream(folder / "LICENSE.txt") << line;
  }
  auto* license = new LicenseDialog(nullptr, folder / "LICENSE.txt");
  EXPECT_FALSE(license->window_text()->HasFlag(wxHSCROLL));
  EXPECT_FALSE(license->window_text()->HasFlag(wxTE_DONTWRAP));
  license->Show();
  // The window manager may place and size a shown window late, so events are handled for half a
  // second before it is measured.
  wxStopWatch watch;
  while (watch.Time() < 500) wxYield();
  const wxRect shown = license->GetScreenRect();
  const wxRect screen = wxDisplay(license).GetClientArea();
  // On a screen 1920 wide starting at 0 the middle is 960, so a window 600 wide passes with x from
  // 620 to 700.
  EXPECT_NEAR(shown.x + shown.width / 2, screen.x + screen.width / 2, 40) << shown.x << "," << shown.y;
  EXPECT_NEAR(shown.y + shown.height / 2, screen.y + screen.height / 2, 40) << shown.x << "," << shown.y;
  license->Destroy();
  test::run_gui_for(50ms);
}

TEST_F(TextDialogsTest, ErrorDialogCopiesEverythingAndAnswersAWorkerThread) {
  const std::string trace = "Traceback:\n  строка 1\n  строка 2";
  std::string clipboard;
  std::string shot;
  test::RuleModalHook hook([&](wxDialog* dialog, const test::SeenDialog& seen) {
    if (seen.kind != "ErrorDialog") return static_cast<int>(wxID_OK);
    auto* error = static_cast<ErrorDialog*>(dialog);
    // The pointer is captured by value because it is a local of the hook, which has returned when
    // the queued click runs.
    dialog->CallAfter([&, error] {
      // Three selected characters must not narrow the copy: the clipboard is compared with the
      // whole trace.
      error->window_text()->SetSelection(0, 3);
      test::click_window(error->copy_button);
      if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) clipboard = from_wx(data.GetText());
        wxTheClipboard->Close();
      }
      shot = test::screenshot_of(error, "error_dialog");
      test::click_window(error->agree_button);
    });
    return static_cast<int>(wxID_NONE);
  });
  auto answer = std::async(std::launch::async, [&] { return show_error_dialog(std::nullopt, trace); });
  // The worker waits for an answer that is given on this thread, so events must be handled while
  // the future is polled; blocking in get() here would leave the dialog unanswered.
  ASSERT_TRUE(test::run_gui_until([&] { return answer.wait_for(0ms) == std::future_status::ready; }, 20s));
  EXPECT_TRUE(answer.get());
  EXPECT_EQ(clipboard, trace);
  ASSERT_EQ(hook.seen().size(), 1u);
  EXPECT_EQ(hook.seen()[0].caption, "Информация об ошибке");
  if (!shot.empty()) std::printf("screenshot: %s\n", shot.c_str());
}

TEST_F(TextDialogsTest, ErrorDialogCloseAnswersNo) {
  test::RuleModalHook hook([](wxDialog* dialog, const test::SeenDialog&) {
    auto* error = static_cast<ErrorDialog*>(dialog);
    dialog->CallAfter([error] { test::click_window(error->disagree_button); });
    return static_cast<int>(wxID_NONE);
  });
  EXPECT_FALSE(show_error_dialog(std::nullopt, "ошибка"));
}

}  // namespace
}  // namespace velto::gui
