// Every top-level window shows the program's icon unless it has one of its own.

#include "presentation/wx/style/program_icon.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <chrono>

#include "gui_fixture.h"
#include "presentation/shell_fixture.h"
#include "infrastructure/config/process_config.h"
#include "presentation/wx/style/icon_loading.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

// Members are constructed before SetUp runs, so the icons folder is in place when the application
// object is asked for.
class ProgramIconTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_gui(); }
  test::ShellBaseFolder base_;  // the icons of the source tree
};

TEST_F(ProgramIconTest, IsTheProgramsPicture) {
  const wxIconBundle icons = program_icons();
  // Stops here on an empty bundle, because the next line reads its first icon.
  ASSERT_FALSE(icons.IsEmpty()) << "no " << Icons::PROGRAM << " in the icons folder";
  EXPECT_EQ(icons.GetIconByIndex(0).GetWidth(), 128);
}

TEST_F(ProgramIconTest, AFrameAndADialogWithoutIconsGetItWhenShown) {
  wxFrame frame(nullptr, wxID_ANY, "Окно");
  wxDialog dialog(nullptr, wxID_ANY, "Диалог");
  // Proves the windows start without icons, so whatever is found later came with showing them.
  ASSERT_TRUE(frame.GetIcons().IsEmpty());
  frame.Show();
  dialog.Show();
  // Lets the events caused by Show() be handled before the icons are read.
  test::run_gui_for(50ms);
  for (wxTopLevelWindow* window : {static_cast<wxTopLevelWindow*>(&frame), static_cast<wxTopLevelWindow*>(&dialog)}) {
    ASSERT_FALSE(window->GetIcons().IsEmpty()) << window->GetTitle();
    EXPECT_EQ(window->GetIcons().GetIconByIndex(0).GetWidth(), 128) << window->GetTitle();
  }
}

TEST_F(ProgramIconTest, AWindowWithItsOwnIconKeepsIt) {
  wxFrame frame(nullptr, wxID_ANY, "Модуль");
  // Loaded at 32 pixels so that its width tells it apart from the program's picture, which is 128
  // wide.
  const LoadedIcon module = load_png_icon(PATHS.icons_dir() / std::filesystem::path(Icons::MODULE_CALC), 32);
  ASSERT_EQ(module.status, IconStatus::ok);
  wxIcon icon;
  icon.CopyFromBitmap(module.bitmap);
  frame.SetIcon(icon);
  frame.Show();
  test::run_gui_for(50ms);
  // A count of one shows that the program's icon was not added beside the window's own.
  EXPECT_EQ(frame.GetIcons().GetIconCount(), 1u);
  EXPECT_EQ(frame.GetIcons().GetIconByIndex(0).GetWidth(), 32);
}

}  // namespace
}  // namespace velto::gui
