#include "presentation/wx/app/wx_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stockitem.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "presentation/wx/wx_text.h"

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

// On a Russian desktop (the suite runs under ru_RU.UTF-8) the stock buttons speak Russian, while
// numbers the program writes keep their point.
TEST(WXAppTest, StockButtonsFollowTheDesktopLanguage) {
  test::ensure_gui();
  const char* all = std::getenv("LC_ALL");
  if (all == nullptr || std::string(all).rfind("ru_RU", 0) != 0) GTEST_SKIP() << "not a Russian desktop";
  EXPECT_EQ(from_wx(wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS)), "Да");
  EXPECT_EQ(from_wx(wxGetStockLabel(wxID_NO, wxSTOCK_NOFLAGS)), "Нет");
  EXPECT_EQ(from_wx(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS)), "Отмена");
  EXPECT_EQ(std::to_string(0.5), "0.500000");
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");

}

}  // namespace
}  // namespace velto::gui
