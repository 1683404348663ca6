#include "infrastructure/config/first_start/settings_first_start.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/encoding.h"
#include "core/text/path_text.h"
#include "infrastructure/config/paths.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using test::read_file;
using test::write_file;

std::string native(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '/') c = static_cast<char>(stdfs::path::preferred_separator);
  return out;
}

TEST(TestTaskPaths, PointAtTheInstalledTestFolder) {
  const stdfs::path installed = text::to_path("/opt/velto/help/test_rm");
  const std::string folder = text::path_text(installed);
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {
      // The match ends at a blank: what follows stays behind the new folder.
      {"FILE: D:\\work\\resources\\test_rm\\Модели зима\\a.rg2\n", "FILE: " + folder + native("/Модели") + " зима\\a.rg2\n"},
      {"FOLDER: d:/x/Resources/Test_rm\n", "FOLDER: " + folder + "\n"},
      {"FILE: '/home/u/проект/resources/test_rm/calc/a.rg2'\n", "FILE: '" + folder + native("/calc/a.rg2") + "'\n"},
      // Each line is a path of its own: nothing between them is swallowed.
      {"exclusions_path: |-\n  /a/resources/test_rm/x\n  /b/resources/test_rm/y\n",
       "exclusions_path: |-\n  " + folder + native("/x") + "\n  " + folder + native("/y") + "\n"},
      {"PATH_FILE: D:\\work\\resources\\other\\a.xlsx\n", "PATH_FILE: D:\\work\\resources\\other\\a.xlsx\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewrite_test_rm_paths(c.text, installed), c.expected) << c.text;
}

class FirstStart : public ::testing::Test {
 protected:
  SettingsFirstStart set_up(const stdfs::path& test_folder) const {
    return SettingsFirstStart(dir / "help", dir / "Documents" / "RastrWin3", test_folder);
  }
  test::TempDir dir;
};

TEST_F(FirstStart, RewritesTestTasksInTheirOwnEncoding) {
  const stdfs::path tests = dir / "help/test_rm";
  const std::string utf8 = "source:\n  FILE: D:\\w\\resources\\test_rm\\лето.rg2\n";
  const std::string cp1251 = text::encode_cp1251("source:\n  FILE: D:\\w\\resources\\test_rm\\зима.rg2\n");
  write_file(tests / "a.calc", utf8);
  write_file(tests / "sub/b.tkz", cp1251);
  write_file(tests / "c.txt", utf8);
  write_file(tests / "d.edit", "source: {}\n");
  test::LogCapture log;
  EXPECT_EQ(set_up(tests).update_test_rm_paths(), 2);
  const std::string folder = text::path_text(tests);
  EXPECT_EQ(read_file(tests / "a.calc"), "source:\n  FILE: " + folder + native("/лето.rg2") + "\n");
  EXPECT_EQ(read_file(tests / "sub/b.tkz"), text::encode_cp1251("source:\n  FILE: " + folder + native("/зима.rg2") + "\n"));
  EXPECT_EQ(read_file(tests / "c.txt"), utf8);
  EXPECT_TRUE(log.contains("Найдено 3 файлов для обновления путей в test_rm", "info"));
  EXPECT_TRUE(log.contains("Обновлены пути в 2 файлах test_rm", "info"));
  EXPECT_EQ(set_up(tests).update_test_rm_paths(), 0);
  EXPECT_TRUE(log.contains("Пути в файлах test_rm не требуют обновления", "info"));
}

TEST_F(FirstStart, TestFolderOfTheResourcesIsLeftAlone) {
  const stdfs::path tests = dir / "resources/test_rm";
  write_file(tests / "a.calc", "FILE: D:\\w\\resources\\test_rm\\a.rg2\n");
  test::LogCapture log;
  EXPECT_EQ(set_up(tests).update_test_rm_paths(), 0);
  EXPECT_EQ(read_file(tests / "a.calc"), "FILE: D:\\w\\resources\\test_rm\\a.rg2\n");
  EXPECT_TRUE(log.contains("замена путей не требуется", "info"));
  EXPECT_EQ(set_up(dir / "нет").update_test_rm_paths(), 0);
  EXPECT_TRUE(log.contains("Папка test_rm не найдена", "warning"));
}

TEST_F(FirstStart, MacrosAreCopiedAndAdaptedInCp1251) {
  write_file(dir / "help/шаблоны/velto изменение шаблона.rbs",
             text::encode_cp1251("path = \"path_xlsx\"\r\nmsg = \"Сохраните изменения в шаблонах.\"\r\npath_xlsx\r\n"));
  write_file(dir / "help/toolbar_rastrwin3/velto_toolbar.rbs", text::encode_cp1251("open(\"path_html\")\r\n"));
  write_file(dir / "help/toolbar_rastrwin3/velto_toolbar.html", "<html/>");
  write_file(dir / "help/workspace/velto_rg2.xml", "<w/>");
  const SettingsFirstStart first = set_up(dir / "help/test_rm");
  first.copy_pattern_rbs();
  first.copy_toolbar();
  test::LogCapture log;
  first.copy_files();

  const stdfs::path macro = dir / "Documents" / "RastrWin3" / "macro";
  const std::string rg2 = text::decode_cp1251(read_file(macro / text::to_path("velto изменение шаблона rg2.rbs")));
  EXPECT_NE(rg2.find("path = \"" + text::path_text(dir / "help" / text::to_path("шаблоны") / "add fields rg2.xlsx") + "\""), std::string::npos);
  EXPECT_NE(rg2.find("\npath_xlsx"), std::string::npos);  // only the first occurrence
  EXPECT_NE(rg2.find("Сохраните изменения в шаблонах «режим.rg2» и «сечения.sch» (Меню: Файлы -> Сохранить шаблон)."),
            std::string::npos);
  const std::string rst = text::decode_cp1251(read_file(macro / text::to_path("velto изменение шаблона rst.rbs")));
  EXPECT_NE(rst.find("Сохраните изменения в шаблоне «динамика.rst» (Меню: Файлы -> Сохранить шаблон)."),
            std::string::npos);
  EXPECT_NE(read_file(macro / "velto_toolbar.rbs").find(text::path_text(macro / "velto_toolbar.html")), std::string::npos);
  EXPECT_EQ(read_file(dir / "Documents/RastrWin3/workspace/velto_rg2.xml"), "<w/>");
  // Missing sources are skipped with a warning; the others are still copied.
  EXPECT_TRUE(log.contains("velto_form_rst.fm", "warning")) << log.text();
  EXPECT_EQ(first.support_files().size(), 7u);
}

#ifndef _WIN32
TEST_F(FirstStart, OffWindowsNothingIsCopiedOrAskedButTestTasksAreRewritten) {
  write_file(dir / "help/workspace/velto_rg2.xml", "<w/>");
  write_file(dir / "help/test_rm/a.calc", "FILE: /x/resources/test_rm/a.rg2\n");
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  set_up(dir / "help/test_rm").first_start();
  EXPECT_TRUE(dialogs->asked().empty());
  EXPECT_EQ(dialogs->run_posted(), 1);
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Первый запуск");
  EXPECT_FALSE(stdfs::exists(dir / "Documents"));
  EXPECT_EQ(read_file(dir / "help/test_rm/a.calc"), "FILE: " + text::path_text(dir / "help/test_rm/a.rg2") + "\n");
}
#endif

TEST(RastrWin3Folder, FromTheUserProfile) {
  EXPECT_EQ(PathManager::rastrwin3_folder("/home/u", "/other"), stdfs::absolute(text::to_path("/home/u/Documents/RastrWin3")));
  EXPECT_EQ(PathManager::rastrwin3_folder("", "/home/h"), stdfs::absolute(text::to_path("/home/h/Documents/RastrWin3")));
  try {
    PathManager::rastrwin3_folder("", "");
    FAIL();
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(e.message(), "Не найдены USERPROFILE/HOME для определения пути к RastrWin3");
  }
}

}  // namespace
}  // namespace velto
