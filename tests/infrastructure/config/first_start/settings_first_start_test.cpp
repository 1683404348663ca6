/*
 * Checks what the program does on its first start: it points the paths in the shipped test tasks
 * at the installed test folder, and copies macros, forms and workspaces from the help folder to
 * the RastrWin3 user folder. The FirstStart fixture calls the single steps on a temporary folder
 * tree. The SupportCopy tests run the whole copy offer through scripted dialogs and compare its
 * closing message with the table kSupportSources, from which the shipped files are also made.
 * Files on disk, log lines and dialog texts are the three things observed.
 */
#include "infrastructure/config/first_start/settings_first_start.h"

#include <gtest/gtest.h>

#include <optional>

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

// Gives expected texts the platform's own separator, since the tested code writes paths in native
// form. Where that is a slash, the text comes back unchanged.
std::string native(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '/') c = static_cast<char>(stdfs::path::preferred_separator);
  return out;
}

// Whatever stands before resources/test_rm is replaced together with it, with either kind of slash
// and in any case: d:/x/Resources/Test_rm becomes just the installed folder. A path into another
// folder of resources stays as it is.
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
  // Only the test folder varies between tests. Nothing is created here, so each test writes just
  // the sources it needs.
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
  // a.calc and b.tkz are rewritten, each staying in its own encoding. The .edit file is among the
  // 3 files found but has no path to change, and the .txt file is not looked at, which gives 3
  // found and 2 updated.
  EXPECT_EQ(set_up(tests).update_test_rm_paths(), 2);
  const std::string folder = text::path_text(tests);
  EXPECT_EQ(read_file(tests / "a.calc"), "source:\n  FILE: " + folder + native("/лето.rg2") + "\n");
  EXPECT_EQ(read_file(tests / "sub/b.tkz"), text::encode_cp1251("source:\n  FILE: " + folder + native("/зима.rg2") + "\n"));
  EXPECT_EQ(read_file(tests / "c.txt"), utf8);
  EXPECT_TRUE(log.contains("Найдено 3 файлов для обновления путей в test_rm", "info"));
  EXPECT_TRUE(log.contains("Обновлены пути в 2 файлах test_rm", "info"));
  // The new paths lie under help/test_rm and no longer contain resources/test_rm, so a second run
  // finds nothing to do.
  EXPECT_EQ(set_up(tests).update_test_rm_paths(), 0);
  EXPECT_TRUE(log.contains("Пути в файлах test_rm не требуют обновления", "info"));
}

TEST_F(FirstStart, TestFolderOfTheResourcesIsLeftAlone) {
  // The same kind of task as in the test before, but here the test folder itself lies in
  // resources, and the file must stay byte for byte the same.
  const stdfs::path tests = dir / "resources/test_rm";
  write_file(tests / "a.calc", "FILE: D:\\w\\resources\\test_rm\\a.rg2\n");
  test::LogCapture log;
  EXPECT_EQ(set_up(tests).update_test_rm_paths(), 0);
  EXPECT_EQ(read_file(tests / "a.calc"), "FILE: D:\\w\\resources\\test_rm\\a.rg2\n");
  EXPECT_TRUE(log.contains("замена путей не требуется", "info"));
  // A missing folder is no error: the result is 0, with a warning in the log.
  EXPECT_EQ(set_up(dir / "нет").update_test_rm_paths(), 0);
  EXPECT_TRUE(log.contains("Папка test_rm не найдена", "warning"));
}

TEST_F(FirstStart, MacrosAreCopiedAndAdaptedInCp1251) {
  // path_xlsx stands here twice on purpose, to show that only the first one is replaced.
  write_file(dir / "help/шаблоны/velto изменение шаблона.rbs",
             text::encode_cp1251("path = \"path_xlsx\"\r\nmsg = \"Сохраните изменения в шаблонах.\"\r\npath_xlsx\r\n"));
  write_file(dir / "help/toolbar_rastrwin3/velto_toolbar.rbs", text::encode_cp1251("open(\"path_html\")\r\n"));
  write_file(dir / "help/toolbar_rastrwin3/velto_toolbar.html", "<html/>");
  write_file(dir / "help/workspace/velto_rg2.xml", "<w/>");
  const SettingsFirstStart first = set_up(dir / "help/test_rm");
  first.copy_pattern_rbs();
  first.copy_toolbar();
  // Capture starts after the two earlier copies, so the warning checked below can only come from
  // copy_files.
  test::LogCapture log;
  first.copy_files();

  const stdfs::path macro = dir / "Documents" / "RastrWin3" / "macro";
  // The one template macro gives two copies, for rg2 and rst, which differ in the workbook they
  // name and in the reminder to save.
  const std::string rg2 = text::decode_cp1251(read_file(macro / text::to_path("velto изменение шаблона rg2.rbs")));
  EXPECT_NE(rg2.find("path = \"" + text::path_text(dir / "help" / text::to_path("шаблоны") / "add fields rg2.xlsx") + "\""), std::string::npos);
  EXPECT_NE(rg2.find("\npath_xlsx"), std::string::npos);  // only the first occurrence
  EXPECT_NE(rg2.find("Сохраните изменения в шаблонах «режим.rg2» и «сечения.sch» (Меню: Файлы -> Сохранить шаблон)."),
            std::string::npos);
  const std::string rst = text::decode_cp1251(read_file(macro / text::to_path("velto изменение шаблона rst.rbs")));
  EXPECT_NE(rst.find("Сохраните изменения в шаблоне «динамика.rst» (Меню: Файлы -> Сохранить шаблон)."),
            std::string::npos);
  // The macro must point at the copied page in the macro folder, not at its source in help.
  EXPECT_NE(read_file(macro / "velto_toolbar.rbs").find(text::path_text(macro / "velto_toolbar.html")), std::string::npos);
  EXPECT_EQ(read_file(dir / "Documents/RastrWin3/workspace/velto_rg2.xml"), "<w/>");
  // Missing sources are skipped with a warning; the others are still copied.
  EXPECT_TRUE(log.contains("velto_form_rst.fm", "warning")) << log.text();
  // The eleven rows of kSupportSources less the two template macros and the two tool bar files,
  // which have copy steps of their own.
  EXPECT_EQ(first.support_files().size(), 7u);
}

// The sources of every first-start copy, as a help folder holds them, and the copies they give.
struct SupportSource {
  const char* source;  // in the help folder
  const char* target;  // in the RastrWin3 user folder
};
// The order matters: it is the order in which the message lists the copies. The template macro is
// the source of two rows, so leaving it out costs two targets.
const SupportSource kSupportSources[] = {
    {"шаблоны/velto изменение шаблона.rbs", "macro/velto изменение шаблона rg2.rbs"},
    {"шаблоны/velto изменение шаблона.rbs", "macro/velto изменение шаблона rst.rbs"},
    {"toolbar_rastrwin3/velto_toolbar.html", "macro/velto_toolbar.html"},
    {"toolbar_rastrwin3/velto_toolbar.rbs", "macro/velto_toolbar.rbs"},
    {"workspace/velto_rg2.xml", "workspace/velto_rg2.xml"},
    {"workspace/velto_tkz_rst.xml", "workspace/velto_tkz_rst.xml"},
    {"form/velto_form_rst.fm", "form/velto_form_rst.fm"},
    {"form/velto_form_rg2.fm", "form/velto_form_rg2.fm"},
    {"velto_размер окна графики.rbs", "macro/velto_размер окна графики.rbs"},
    {"velto_получить_выделенные_элементы_в_виде_строки.rbs", "macro/velto_получить_выделенные_элементы_в_виде_строки.rbs"},
    {"velto_снять_отметку_узлов_ветвей_генераторов.rbs", "macro/velto_снять_отметку_узлов_ветвей_генераторов.rbs"},
};

// A help folder, a Documents folder and the dialogs of one copy offer.
struct CopyOffer {
  CopyOffer() : installed(dialogs) {}

  // Each file begins with its own source name, so a copy can be traced to its source, and holds
  // both placeholders, so that the macros which get adapted find theirs. Both rows of the template
  // macro write the same content.
  void ship_all_but(std::string_view missing = {}) const {
    for (const auto& file : kSupportSources)
      if (file.source != missing)
        write_file(help() / text::to_path(file.source),
                   text::encode_cp1251("' " + std::string(file.source) + "\r\npath_xlsx path_html\r\n"));
  }
  // The offer answered Yes: the one message it showed afterwards.
  std::string run(std::optional<stdfs::path> help_folder = std::nullopt) const {
    // The answer has to be queued before the offer is made, because the question is put during the
    // call.
    dialogs->push_answers({true});
    SettingsFirstStart(help_folder.value_or(help()), rastrwin3(), help() / "test_rm").offer_support_copy();
    EXPECT_EQ(dialogs->asked().size(), 1u);
    EXPECT_EQ(dialogs->shown().size() + dialogs->warnings().size(), 1u);
    // A complete copy is reported as plain information, an incomplete one as a warning. The check
    // above ensures that just one of the two lists has an entry.
    return dialogs->shown().empty() ? dialogs->warnings().at(0).text : dialogs->shown().at(0).text;
  }
  stdfs::path help() const { return dir / "help"; }
  stdfs::path rastrwin3() const { return dir / "Documents" / "RastrWin3"; }
  std::string copied_heading() const { return "Скопированы файлы в папку " + text::path_text(rastrwin3()) + ":"; }

  test::TempDir dir;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  // Must stay declared after dialogs: members are initialised in order of declaration, and the
  // constructor passes dialogs to this one.
  InstalledDialogs installed;
};

// One entry of the message. Without a reason it is also the beginning of the same entry with a
// reason, so searching for the short form finds the target either way.
std::string line(const char* target, std::string_view why = {}) {
  return "\n  " + native(target) + (why.empty() ? "" : " — " + std::string(why));
}

TEST(SupportCopy, EveryShippedFileIsCopiedAndNamedInTheMessage) {
  CopyOffer offer;
  offer.ship_all_but();
  test::LogCapture log;
  const std::string message = offer.run();
  ASSERT_EQ(offer.dialogs->shown().size(), 1u) << message;
  EXPECT_EQ(offer.dialogs->shown()[0].caption, "Настройка программы");
  std::string expected = offer.copied_heading();
  for (const auto& file : kSupportSources) {
    expected += line(file.target);
    EXPECT_TRUE(stdfs::is_regular_file(offer.rastrwin3() / text::to_path(file.target))) << file.target;
    EXPECT_TRUE(log.contains(": " + native(file.target), "info")) << file.target;
  }
  // Comparing the whole text also rules out extra entries and a list of files not copied.
  EXPECT_EQ(message, expected);
}

TEST(SupportCopy, AFileNotShippedIsNamedWithWhy) {
  const struct {
    const char* missing;
    std::vector<std::string> not_copied;
  } cases[] = {
      {"form/velto_form_rg2.fm", {line("form/velto_form_rg2.fm", "нет в поставке")}},
      // Without its page the tool bar macro is copied but still points at nothing.
      {"toolbar_rastrwin3/velto_toolbar.html",
       {line("macro/velto_toolbar.html", "нет в поставке"),
        line("macro/velto_toolbar.rbs", "копия не настроена: не скопирован velto_toolbar.html")}},
      {"шаблоны/velto изменение шаблона.rbs",
       {line("macro/velto изменение шаблона rg2.rbs", "нет в поставке"),
        line("macro/velto изменение шаблона rst.rbs", "нет в поставке")}},
  };
  for (const auto& c : cases) {
    CopyOffer offer;
    offer.ship_all_but(c.missing);
    test::LogCapture log;
    const std::string message = offer.run();
    ASSERT_EQ(offer.dialogs->warnings().size(), 1u) << c.missing;
    std::string not_copied = "\n\nНе скопированы:";
    for (const auto& text : c.not_copied) {
      not_copied += text;
      // substr(3) cuts off the line break and the two blanks that line() puts in front, which the
      // log does not have.
      EXPECT_TRUE(log.contains(": " + text.substr(3), "warning")) << text;
    }
    EXPECT_TRUE(message.starts_with(offer.copied_heading() + "\n")) << message;
    // The message must end with exactly this list, so no further file may be reported as not
    // copied.
    EXPECT_TRUE(message.ends_with(not_copied)) << message;
  }
}

TEST(SupportCopy, ATargetIsReplacedOnlyByItsShippedSource) {
  CopyOffer offer;
  offer.ship_all_but("workspace/velto_rg2.xml");
  // Its source is the one left out, so this file must survive, while the older form below, whose
  // source is shipped, must be overwritten.
  write_file(offer.rastrwin3() / "workspace/velto_rg2.xml", "own workspace");
  write_file(offer.rastrwin3() / "form/velto_form_rst.fm", "older form");
  const std::string message = offer.run();
  EXPECT_EQ(read_file(offer.rastrwin3() / "workspace/velto_rg2.xml"), "own workspace");
  EXPECT_EQ(read_file(offer.rastrwin3() / "form/velto_form_rst.fm"),
            read_file(offer.help() / "form/velto_form_rst.fm"));
  EXPECT_NE(message.find(line("workspace/velto_rg2.xml", "нет в поставке")), std::string::npos) << message;
}

TEST(SupportCopy, AFailedCopyGivesTheSystemsReasonAndTheOthersStillGo) {
  CopyOffer offer;
  offer.ship_all_but();
  // A plain file named form keeps the folder of that name from being created, so copies into it
  // fail, whoever runs the test.
  write_file(offer.rastrwin3() / "form", "a file where the folder should be");
  const std::string message = offer.run();
  const std::string failed = line("form/velto_form_rst.fm", "ошибка копирования: ");
  const auto at = message.find(failed);
  ASSERT_NE(at, std::string::npos) << message;
  // An empty reason would be followed at once by the line break of the next entry,
  // velto_form_rg2.fm, which fails for the same cause.
  EXPECT_NE(message[at + failed.size()], '\n') << "the reason is empty: " << message;
  EXPECT_TRUE(stdfs::is_regular_file(offer.rastrwin3() / "macro/velto_toolbar.rbs"));
  EXPECT_TRUE(stdfs::is_regular_file(offer.rastrwin3() / "workspace/velto_tkz_rst.xml"));
}

// The release's help folder as it is: the offer must name each of its copies that it cannot make.
TEST(SupportCopy, TheShippedHelpFolderIsToldFileByFile) {
  CopyOffer offer;
  const stdfs::path shipped = test::source_root() / "help";
  // Only the sources come from the real help folder; the copies still go to the temporary
  // Documents folder of the offer.
  const std::string message = offer.run(shipped);
  for (const auto& file : kSupportSources) {
    const bool shipped_source = stdfs::is_regular_file(shipped / text::to_path(file.source));
    EXPECT_NE(message.find(line(file.target)), std::string::npos) << file.target << "\n" << message;
    // The two sides must agree: "нет в поставке" is said exactly when the source is absent,
    // neither left out nor claimed wrongly.
    EXPECT_EQ(message.find(line(file.target, "нет в поставке")) != std::string::npos, !shipped_source) << file.target;
  }
  // The workbooks the copied template macros and the template set-up read are shipped.
  EXPECT_TRUE(stdfs::is_regular_file(shipped / text::to_path("шаблоны/add fields rg2.xlsx")));
  // These are checked directly, since the offer does not copy the workbooks and its message would
  // not reveal a missing one.
  EXPECT_TRUE(stdfs::is_regular_file(shipped / text::to_path("шаблоны/add fields rst.xlsx")));
}

#ifndef _WIN32
TEST_F(FirstStart, OffWindowsNothingIsCopiedOrAskedButTestTasksAreRewritten) {
  write_file(dir / "help/workspace/velto_rg2.xml", "<w/>");
  write_file(dir / "help/test_rm/a.calc", "FILE: /x/resources/test_rm/a.rg2\n");
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  set_up(dir / "help/test_rm").first_start();
  EXPECT_TRUE(dialogs->asked().empty());
  // The closing message is posted, not shown at once, so the posted calls have to be run before
  // shown() is examined.
  EXPECT_EQ(dialogs->run_posted(), 1);
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Первый запуск");
  EXPECT_FALSE(stdfs::exists(dir / "Documents"));
  EXPECT_EQ(read_file(dir / "help/test_rm/a.calc"), "FILE: " + text::path_text(dir / "help/test_rm/a.rg2") + "\n");
}
#endif

TEST(RastrWin3Folder, FromTheUserProfile) {
  // The first argument, the user profile, wins over the home folder; the second counts only when
  // the first is empty. The expected path goes through absolute() because on Windows a path such
  // as /home/u has no drive and would not be absolute yet.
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
