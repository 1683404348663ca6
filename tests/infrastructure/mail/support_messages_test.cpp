/*
 * Checks the two letters a user can send to support, an error report and the current task, from
 * the call down to the finished draft file. The fixture moves home and the logging base path into
 * a temporary folder and records the drafts that would be opened. The tests then parse the
 * recorded draft and compare addresses, subject, text and attachments. Where no draft results, the
 * scripted dialogs show what the user was told instead.
 */
#include "infrastructure/mail/support_messages.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/mail/eml_draft.h"
#include "infrastructure/mail/mime_reader.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

class SupportMessagesTest : public ::testing::Test {
 protected:
  // The logging manager is registered globally, so the former one is remembered before being
  // replaced and put back in the destructor. Without that, later tests would log into a deleted
  // folder.
  SupportMessagesTest() : previous_manager_(get_logging_manager()) {
    LoggingConfig config;
    config.set_base_path(home.path());
    register_logging_manager(std::make_shared<LoggingManager>(config));
    mail::set_draft_opener([this](const stdfs::path& draft) { opened.push_back(draft); });
  }
  ~SupportMessagesTest() override {
    mail::set_draft_opener(nullptr);
    register_logging_manager(previous_manager_);
  }

  test::MimeMessage only_draft() const {
    // A failed expectation does not stop the helper, but at(0) throws when no draft was opened, so
    // the test still ends there.
    EXPECT_EQ(opened.size(), 1u);
    return test::read_mime(test::read_file(opened.at(0)));
  }

  test::TempDir home{"velto-support"};
  test::ScopedEnv no_profile{"USERPROFILE", std::nullopt};
  test::ScopedEnv home_env{"HOME", home.path().string()};
  std::vector<stdfs::path> opened;

 private:
  std::shared_ptr<LoggingManager> previous_manager_;
};

TEST_F(SupportMessagesTest, ErrorReportCarriesTheTraceAndTheLogFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows messages are made in Outlook over COM, not as message files";
#endif
  for (const char* name : {"main.log", "error.log", "process_1_зима.log", "Задание.calc"}) {
    test::write_file(home / "logs" / name, std::string("content of ") + name);
  }
  // A file in a subfolder of the logs must not be attached, unlike those directly in it.
  test::write_file(home / "logs" / "old" / "inside.log", "not attached");

  ASSERT_TRUE(create_error_report_draft("ValueError: плохо\nTraceback: ..."));
  const auto draft = only_draft();
  EXPECT_EQ(draft.header("To"), APP.email);
  EXPECT_EQ(draft.header("Subject"), "Данные об ошибке");
  EXPECT_EQ(draft.parts.at(0).body,
            "При необходимости приложите дополнительные файлы (rg2, xlsx и тд) и комментарии к письму.\r\n\r\n"
            "ValueError: плохо\r\nTraceback: ...");
  std::vector<std::string> attached;
  // Part 0 is the letter's text; attachments begin at 1.
  for (std::size_t i = 1; i < draft.parts.size(); ++i) {
    attached.push_back(draft.parts[i].parameter("Content-Disposition", "filename").value());
  }
  // Sorting makes the comparison independent of the order of attachment. The Cyrillic name comes
  // last because its UTF-8 bytes are above the ASCII ones.
  std::sort(attached.begin(), attached.end());
  EXPECT_EQ(attached, (std::vector<std::string>{"error.log", "main.log", "process_1_зима.log", "Задание.calc"}));
}

TEST_F(SupportMessagesTest, TaskGoesToSupportOnlyWhenSaved) {
  auto scripted = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(scripted);
  // Without a path there is no saved file to send: the user gets a notice and no draft is made.
  // This half runs on Windows too, as the skip comes after it.
  EXPECT_FALSE(create_task_draft(std::nullopt));
  EXPECT_EQ(scripted->shown(), (std::vector<ScriptedDialogs::Shown>{
                                   {"Отправка задания",
                                    "Нет сохранённого файла задания.\nСохраните задание перед отправкой (Ctrl+S)."}}));
  EXPECT_TRUE(opened.empty());
#ifdef _WIN32
  GTEST_SKIP() << "on Windows messages are made in Outlook over COM, not as message files";
#endif

  const auto task = home / "Задания/сети 2026.calc";
  test::write_file(task, "panels: []\n");
  ASSERT_TRUE(create_task_draft(task));
  const auto draft = only_draft();
  EXPECT_EQ(draft.header("To"), APP.support_email);
  EXPECT_EQ(draft.header("Subject"), "Задание — " + APP.name + " " + APP.version + " — сети 2026.calc");
  // The letter gives only the file name, without its folder.
  EXPECT_EQ(draft.parts.at(0).body, "При необходимости добавьте комментарии к письму.\r\nФайл задания: сети 2026.calc");
  ASSERT_EQ(draft.parts.size(), 2u);
  EXPECT_EQ(draft.parts[1].body, "panels: []\n");
}

// No mail program took the task (here none opens the draft; under Windows no Outlook is installed): the
// user is told where to send which file instead of nothing happening.
TEST_F(SupportMessagesTest, TaskNoMailProgramTookNamesTheAddressAndTheFile) {
  // Replaces the fixture's recording opener, so the draft fails at its last step. The error must
  // not escape: the call returns false and a dialog explains it.
  mail::set_draft_opener([](const stdfs::path&) { throw std::runtime_error("нет почтовой программы"); });
  auto scripted = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(scripted);
  const auto task = home / "Задания/сети 2026.calc";
  test::write_file(task, "panels: []\n");
  EXPECT_FALSE(create_task_draft(task));
#ifdef _WIN32
  const std::string program = "в Microsoft Outlook";
#else
  const std::string program = "в почтовой программе";
#endif
  // Unlike the letter, this notice gives the full path, because the user has to find and attach
  // the file by hand.
  EXPECT_EQ(scripted->shown(),
            (std::vector<ScriptedDialogs::Shown>{
                {"Отправка задания", "Не удалось подготовить письмо " + program +
                                         " (причина записана в журнал программы).\nОтправьте письмо на адрес " +
                                         APP.support_email + " сами, приложив файл задания " +
                                         text::path_text(task) + "."}}));
}

}  // namespace
}  // namespace velto
