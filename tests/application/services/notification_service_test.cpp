#include "application/services/notification_service.h"

#include <gtest/gtest.h>

#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/mail/eml_draft.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/scoped_env.h"
#include "support/temp_base_folder.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

class NotificationServiceTest : public ::testing::Test {
 protected:
  NotificationServiceTest() {
    // The lambda captures this and the opener is global, so the destructor has to take it away
    // before the fixture is gone.
    mail::set_draft_opener([this](const stdfs::path& draft) { opened.push_back(draft); });
  }
  ~NotificationServiceTest() override { mail::set_draft_opener(nullptr); }

  // Makes two logs at the top level and one in a subfolder, which must not be attached.
  stdfs::path write_logs() {
    const stdfs::path logs = base_ / "logs";
    stdfs::create_directories(logs / "old");
    test::write_file(logs / "main.log", "a");
    test::write_file(logs / "error.log", "b");
    test::write_file(logs / "old" / "inner.log", "c");
    return logs;
  }

  test::TempBaseFolder base_;
  test::TempDir home_{"velto-mail"};
  // With USERPROFILE unset and HOME set to a temporary folder, whatever is looked up through the
  // home folder stays out of the real one.
  test::ScopedEnv no_profile_{"USERPROFILE", std::nullopt};
  test::ScopedEnv home_env_{"HOME", home_.path().string()};
  std::vector<stdfs::path> opened;
};

TEST_F(NotificationServiceTest, LogAttachmentsAreTheFilesOfTheLogsFolder) {
  const stdfs::path logs = write_logs();
  const auto files = NotificationService::get_log_attachments();
  // Three files were written but two come back, as subfolders are not searched. The paths are
  // absolute and sorted by name: error.log precedes main.log although it was written second.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], stdfs::absolute(logs / "error.log"));
  EXPECT_EQ(files[1], stdfs::absolute(logs / "main.log"));
}

TEST_F(NotificationServiceTest, ErrorDraftIsShownToTheUserWithTheLogs) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows messages are made in Outlook over COM, not as message files";
#endif
  write_logs();
  NotificationService::create_error_draft("\n\nПолная трассировка ошибки:\nValueError: нет данных");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].filename(), text::to_path("Данные об ошибке.eml"));
  const std::string eml = test::read_file(opened[0]);
  EXPECT_NE(eml.find("To: " + APP.email), std::string::npos);
  // Mail programs that know this header open the message for editing and sending instead of
  // showing it as received mail.
  EXPECT_NE(eml.find("X-Unsent: 1"), std::string::npos);
  EXPECT_NE(eml.find("main.log"), std::string::npos);
  EXPECT_NE(eml.find("error.log"), std::string::npos);
  EXPECT_EQ(eml.find("inner.log"), std::string::npos);
}

// No mail program took the report: the user is told the address and where the logs to attach lie.
TEST_F(NotificationServiceTest, AReportNoMailProgramTookIsShownWithTheAddressAndTheLogs) {
  write_logs();
  // Replaces the recorder set by the constructor, so here the draft is made but cannot be opened.
  mail::set_draft_opener([](const stdfs::path&) { throw std::runtime_error("нет почтовой программы"); });
  auto scripted = std::make_shared<ScriptedDialogs>();
  // Installed before the call, because the service shows its message through whichever dialogs are
  // installed at that time.
  InstalledDialogs installed(scripted);
  NotificationService::create_error_draft("ValueError: нет данных");
  const auto shown = scripted->shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Данные об ошибке");
  const std::string& text = shown[0].text;
  EXPECT_NE(text.find("Отправьте письмо на адрес " + APP.email + " сами"), std::string::npos) << text;
  EXPECT_NE(text.find(text::path_text(get_logging_manager()->config().logs_dir())), std::string::npos) << text;
}

}  // namespace
}  // namespace velto
