#include "presentation/wx/app/wx_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "gui_fixture.h"

namespace velto::gui {
namespace {

TEST(WXAppTest, OneApplicationObjectPerProcess) {
  test::ensure_gui();
  wxApp* first = WXApp::app();
  ASSERT_NE(first, nullptr);
  WXApp::cls_init();
  EXPECT_EQ(WXApp::app(), first);
  EXPECT_EQ(wxTheApp, first);
}

// The event loop runs once per process: watched in a process of its own.
TEST(WXAppTest, MainLoopReturnsWhenTheLastWindowIsDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        WXApp::cls_init();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "last");
        frame->Show();
        wxTheApp->CallAfter([frame] { frame->Destroy(); });
        WXApp::main_loop();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velto::gui
