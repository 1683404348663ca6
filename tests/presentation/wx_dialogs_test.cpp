/*
 * Checks that message boxes requested by worker threads are shown by the GUI thread, which here is
 * the thread running the tests. A modal hook answers each box in place of a user and records its
 * caption, text, style and thread for the assertions.
 */
#include "presentation/wx/dialogs/wx_dialogs.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <future>

#include "gui_fixture.h"
#include "infrastructure/ui/dialogs.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

class WxDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_gui(); }

  // Runs `call` on a worker thread while the GUI thread runs its event loop.
  template <class Call>
  auto from_worker(Call call) {
    auto answer = std::async(std::launch::async, call);
    // The loop must run before get(): the worker waits for the GUI thread to show its box, so a
    // bare get() would leave each waiting for the other.
    EXPECT_TRUE(test::run_gui_until([&] { return answer.wait_for(0ms) == std::future_status::ready; }));
    return answer.get();
  }
};

// Nothing is installed here by hand; creating the application in SetUp() is enough.
TEST_F(WxDialogsTest, ApplicationObjectInstallsTheWxDialogs) {
  EXPECT_NE(std::dynamic_pointer_cast<WxDialogs>(dialogs::installed()), nullptr);
  EXPECT_TRUE(Dialogs::available());
}

TEST_F(WxDialogsTest, YesNoFromAWorkerThreadIsShownByTheGuiThread) {
  // The answers are used up in order, one per box.
  test::ScriptedModalHook hook({wxID_YES, wxID_NO, wxID_CANCEL});
  EXPECT_TRUE(from_worker([] { return Dialogs::dialog_yes_no("Вопрос", "Все равно продолжить выполнение?"); }));
  EXPECT_FALSE(from_worker([] { return Dialogs::dialog_yes_no("Вопрос", "Второй"); }));
  // Anything but Yes is No.
  EXPECT_FALSE(from_worker([] { return Dialogs::dialog_yes_no("Вопрос", "Третий"); }));

  const auto seen = hook.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, "message");
  EXPECT_EQ(seen[0].caption, "Вопрос");
  EXPECT_EQ(seen[0].message, "Все равно продолжить выполнение?");
  EXPECT_TRUE(seen[0].on_gui_thread);
  EXPECT_FALSE(seen[0].had_parent);
  // Only these bits are compared, so further style flags do not matter.
  EXPECT_EQ(seen[0].style & (wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION | wxSTAY_ON_TOP),
            wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION | wxSTAY_ON_TOP);
}

TEST_F(WxDialogsTest, MessagesOnTheGuiThreadAndFromWorkers) {
  test::ScriptedModalHook hook;
  Dialogs::dialog_ok("Информация", "Готово");
  from_worker([] {
    Dialogs::dialog_ok_alert("Предупреждение", "Осторожно");
    return 0;
  });
  const auto seen = hook.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, "Готово");
  EXPECT_TRUE(seen[0].style & wxICON_INFORMATION);
  EXPECT_TRUE(seen[0].style & wxOK);
  EXPECT_EQ(seen[1].caption, "Предупреждение");
  EXPECT_TRUE(seen[1].style & wxICON_WARNING);
  EXPECT_TRUE(seen[1].on_gui_thread);
}

TEST_F(WxDialogsTest, PostedWorkRunsLaterOnTheGuiThread) {
  std::atomic<int> ran_on_gui{-1};
  std::thread worker([&] {
    dialogs::installed()->post_to_gui([&] { ran_on_gui = wxThread::IsMain() ? 1 : 0; });
  });
  worker.join();
  // post_to_gui() only queues. The worker has ended, but this thread has not run its loop yet, so
  // the value is still -1; afterwards 1 means the GUI thread and 0 another one.
  EXPECT_EQ(ran_on_gui, -1);
  EXPECT_TRUE(test::run_gui_until([&] { return ran_on_gui != -1; }));
  EXPECT_EQ(ran_on_gui, 1);
}

}  // namespace
}  // namespace velto::gui
