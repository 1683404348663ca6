#include "presentation/wx/commands/help_commands.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/help/panel_docs_urls.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

class HelpCommandsTest : public ::testing::Test {
 protected:
  test::ShellBaseFolder base;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed{dialogs};
};

TEST_F(HelpCommandsTest, MissingFoldersAreReportedAndNothingOpens) {
  // The help folder went away after start.
  const std::filesystem::path help = PATHS.help_dir();
  std::filesystem::remove_all(help);
  open_help_folder();

  // No RastrWin3 macro folder in the user's Documents.
  test::TempDir home("velto-home");
  test::ScopedEnv userprofile("USERPROFILE", home.path().string());
  const std::filesystem::path macro = std::filesystem::absolute(PathManager::get_path_rastrwin3() / "macro");
  open_rastrwin3_macro();

  // No saved task to send.
  send_task_to_developer({});
  send_task_to_developer(base.path() / "удалено.calc");

  const auto shown = dialogs->shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], (ScriptedDialogs::Shown{"Справка", "Папка help отсутствует по пути " + help.string() + "."}));
  EXPECT_EQ(shown[1],
            (ScriptedDialogs::Shown{"Справка", "Папка RastrWin3_macro отсутствует по пути " + macro.string() + "."}));
  for (int i : {2, 3}) {
    EXPECT_EQ(shown[i], (ScriptedDialogs::Shown{
                            "Отправка задания",
                            "Нет сохранённого файла задания.\nСохраните задание перед отправкой (Ctrl+S)."}));
  }
}

// Without the system's opener help and folders say so in Russian, naming what is missing.
TEST_F(HelpCommandsTest, AMissingOpenerIsReportedWithItsCause) {
  test::TempDir empty("velto-no-programs");
  test::ScopedEnv path("PATH", empty.path().string());
  open_manual("calc");
  open_help_folder();
  const auto shown = dialogs->shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Справка");
  EXPECT_EQ(shown[0].text.rfind("Не удалось открыть справку ", 0), 0u) << shown[0].text;
  EXPECT_EQ(shown[1].text.rfind("Не удалось открыть папку " + PATHS.help_dir().string(), 0), 0u) << shown[1].text;
  for (const auto& each : shown) {
    EXPECT_NE(each.text.find("xdg-open"), std::string::npos) << each.text;
    EXPECT_EQ(each.text.find("No such file"), std::string::npos) << each.text;
  }
}

// An opener that runs but finds no browser or file manager (xdg-open's "no method available"): the
// user is told the address or folder, to open it by hand.
TEST_F(HelpCommandsTest, AnOpenerThatOpensNothingNamesTheAddressOrFolder) {
  test::TempDir programs("velto-failing-opener");
  test::write_file(programs / "xdg-open", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(programs / "xdg-open", std::filesystem::perms::owner_all);
  test::ScopedEnv path("PATH", text::path_text(programs.path()));
  open_manual("calc");
  open_docs_page(docs_url_for_panel("Рисунки РМ", "calc"));
  open_help_folder();
  const auto shown = dialogs->shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text.rfind("Не удалось открыть справку " + docs_url_for_mark("calc") + ".\n", 0), 0u) << shown[0].text;
  EXPECT_EQ(shown[1].text.rfind("Не удалось открыть справку " + docs_url_for_panel("Рисунки РМ", "calc"), 0), 0u)
      << shown[1].text;
  EXPECT_EQ(shown[2].text.rfind("Не удалось открыть папку " + text::path_text(PATHS.help_dir()) + ".\n", 0), 0u)
      << shown[2].text;
  for (const auto& each : shown) {
    EXPECT_EQ(each.caption, "Справка");
    EXPECT_NE(each.text.find("нет программы, которая открывает такие файлы или ссылки (код завершения 3)"),
              std::string::npos)
        << each.text;
  }
}

// With the user's guide in the help folder «Справка» and F1 open it, not the site, so help reads on a
// machine without a network; where no viewer opens it the user is told the file.
TEST_F(HelpCommandsTest, TheGuideOfTheHelpFolderIsWhatHelpOpens) {
  const std::filesystem::path guide = PATHS.help_dir() / text::to_path("Руководство пользователя.pdf");
  test::write_file(guide, "%PDF-1.4\n");
  test::TempDir programs("velto-opener");
  const std::filesystem::path opened = programs / "opened.txt";
  const std::string records = "#!/bin/sh\nprintf '%s' \"$1\" > '" + text::path_text(opened) + "'\n";
  for (const std::string& opener : {records, std::string("#!/bin/sh\nexit 3\n")}) {
    test::write_file(programs / "xdg-open", opener);
    std::filesystem::permissions(programs / "xdg-open", std::filesystem::perms::owner_all);
    test::ScopedEnv path("PATH", text::path_text(programs.path()));
    open_manual("calc");
    open_manual("");  // the main window's «Справка»
  }
  EXPECT_EQ(test::read_file(opened), text::path_text(guide));
  const auto shown = dialogs->shown();
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& each : shown) {
    EXPECT_EQ(each.caption, "Справка");
    EXPECT_EQ(each.text.rfind("Не удалось открыть руководство пользователя " + text::path_text(guide) + ".\n", 0), 0u)
        << each.text;
  }
}

// Without a mail program the task is not sent silently: the user is told where to send which file.
TEST_F(HelpCommandsTest, AMissingMailProgramNamesTheAddressAndTheTaskFile) {
  test::TempDir home("velto-mail-home");
  test::ScopedEnv no_profile("USERPROFILE", std::nullopt);
  test::ScopedEnv home_env("HOME", text::path_text(home.path()));
  test::TempDir empty("velto-no-programs");
  test::ScopedEnv path("PATH", text::path_text(empty.path()));
  const std::filesystem::path task = base.path() / text::to_path("Сети 2026.calc");
  test::write_file(task, "panels: {}\n");
  send_task_to_developer(task);
  EXPECT_EQ(dialogs->shown(),
            (std::vector<ScriptedDialogs::Shown>{
                {"Отправка задания", "Не удалось подготовить письмо в почтовой программе (причина записана в журнал "
                                     "программы).\nОтправьте письмо на адрес " +
                                         APP.support_email + " сами, приложив файл задания " +
                                         text::path_text(std::filesystem::absolute(task)) + "."}}));
}

}  // namespace
}  // namespace velto::gui
