/*
 * Checks the life of the splash screen: shown from a picture file, closed by its own timer, by
 * close_splash or by a dialog. A wxWeakRef turns null when the window is destroyed, so the tests
 * can tell a hidden splash from a destroyed one without touching freed memory.
 */
#include "presentation/wx/splash/splash.h"

#include <gtest/gtest.h>
#include <wx/splash.h>
#include <wx/weakref.h>

#include "gui_fixture.h"
#include "infrastructure/ui/dialogs.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

std::filesystem::path splash_picture() { return test::source_root() / "resources" / "icons" / "pic_load.png"; }

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_gui(); }
  void TearDown() override {
    close_splash();
    test::run_gui_for(50ms);
  }
};

TEST_F(SplashTest, MissingOrUnreadablePictureShowsNothing) {
  test::TempDir folder;
  EXPECT_EQ(show_splash(folder / "nothing.png", 1000), nullptr);
  test::write_file(folder / "broken.png", "not a picture");
  EXPECT_EQ(show_splash(folder / "broken.png", 1000), nullptr);
  EXPECT_EQ(current_splash(), nullptr);
  close_splash();  // nothing to close
}

TEST_F(SplashTest, ClosesByItselfAndIsNotTouchedAfterwards) {
  wxWeakRef<wxSplashScreen> splash = show_splash(splash_picture(), 300);
  ASSERT_NE(splash.get(), nullptr);
  EXPECT_EQ(current_splash(), splash.get());
  EXPECT_TRUE(splash->IsShown());
  EXPECT_EQ(splash->GetSize(), wxSize(520, 300));
  if (!test::screenshot_folder().empty()) {
    test::run_gui_for(100ms);
    test::screenshot("splash");
  }

  // Waits for the splash's own 300 ms timer; the calls that follow must cope with a window that is
  // already gone.
  EXPECT_TRUE(test::run_gui_until([&] { return splash.get() == nullptr; }, 5s));
  EXPECT_EQ(current_splash(), nullptr);
  close_splash();
  close_splash();
}

TEST_F(SplashTest, CloseHidesAtOnceAndDestroysWhenIdle) {
  // With 5 s on its own timer, a splash destroyed within the 2 s below can only have gone through
  // close_splash.
  wxWeakRef<wxSplashScreen> splash = show_splash(splash_picture(), 5000);
  ASSERT_NE(splash.get(), nullptr);
  close_splash();
  EXPECT_EQ(current_splash(), nullptr);
  if (splash) { EXPECT_FALSE(splash->IsShown()); }
  close_splash();  // the second call does nothing
  EXPECT_TRUE(test::run_gui_until([&] { return splash.get() == nullptr; }, 2s));
}

TEST_F(SplashTest, DialogDuringStartClosesTheSplashForGood) {
  wxWeakRef<wxSplashScreen> splash = show_splash(splash_picture(), 1500);
  ASSERT_NE(splash.get(), nullptr);
  test::run_gui_for(500ms);
  ASSERT_NE(current_splash(), nullptr);

  // Starts as true so that the check fails if the probe never runs.
  bool splash_up_when_asked = true;
  test::ScriptedModalHook hook({wxID_YES}, {});
  // wxWidgets calls the hook registered last first, so the probe must come after the scripted
  // hook. It notes whether the splash is up and returns wxID_NONE, which passes the dialog on to
  // be answered with wxID_YES.
  struct Probe final : wxModalDialogHook {
    bool* up;
    explicit Probe(bool* flag) : up(flag) { Register(); }
    int Enter(wxDialog*) override {
      *up = current_splash() != nullptr;
      return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
  } probe(&splash_up_when_asked);

  EXPECT_TRUE(Dialogs::dialog_yes_no("Вопрос", "Продолжить?"));
  EXPECT_FALSE(splash_up_when_asked);
  EXPECT_EQ(current_splash(), nullptr);
  test::run_gui_for(1500ms);  // past the splash's own time: it does not come back
  EXPECT_EQ(current_splash(), nullptr);
  EXPECT_EQ(splash.get(), nullptr);
}

}  // namespace
}  // namespace velto::gui
