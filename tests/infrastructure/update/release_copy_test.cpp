/*
 * Checks the step that puts an unpacked release over an installation, and the Windows batch script
 * that starts it. The copy takes a release folder, a target, a list of files and a backup folder,
 * and either finishes or leaves the target as it was. The same copy is then run through the
 * command-line switch, where the outcome is seen as an exit code. The script tests compare
 * generated lines as text, so they need no command interpreter, and check which folder and program
 * names are escaped and which are refused.
 */
#include "infrastructure/update/release_copy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "infrastructure/update/apply_update_entry.h"
#include "infrastructure/update/bat_generator.h"
#include "core/error/error.h"
#include "support/temp_dir.h"

namespace velto::update {
namespace {

namespace stdfs = std::filesystem;

// The script writes its paths with backslashes, also when the test runs on a system that uses
// slashes.
std::string text_of(const stdfs::path& path) {
  std::string text = path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

class ReleaseCopyTest : public ::testing::Test {
 protected:
  // Two files exist on both sides with different texts and added.dll only in the release, so
  // replacing and adding can be told apart.
  void SetUp() override {
    test::write_file(install / "velto.exe", "old program");
    test::write_file(install / "_internal" / "lib.dll", "old library");
    test::write_file(release / "velto.exe", "new program");
    test::write_file(release / "_internal" / "lib.dll", "new library");
    test::write_file(release / "_internal" / "added.dll", "added");
  }
  test::TempDir install{"velto-install"};
  test::TempDir release{"velto-release"};
  test::TempDir backup{"velto-backup"};
};

TEST_F(ReleaseCopyTest, ReplacesAndAddsKeepingTheOldFiles) {
  // An empty list means every file of the release.
  const auto result = copy_release_files(release.path(), install.path(), {}, backup.path());
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(test::read_file(install / "velto.exe"), "new program");
  EXPECT_EQ(test::read_file(install / "_internal" / "added.dll"), "added");
  EXPECT_EQ(test::read_file(backup / "velto.exe"), "old program");
  EXPECT_EQ(test::read_file(backup / "_internal" / "lib.dll"), "old library");
  // A file that is new to the installation has no old version to keep.
  EXPECT_FALSE(stdfs::exists(backup / "_internal" / "added.dll"));
}

TEST_F(ReleaseCopyTest, SecondFileThatCannotBeWrittenRollsEverythingBack) {
  // The second file's folder is a plain file in the installation: it cannot be written.
  test::write_file(release / "help" / "a.txt", "new help");
  // A plain file named help stops the folder of help/a.txt from being created, which fails the
  // copy on any system without touching permissions.
  test::write_file(install / "help", "a file where the folder should be");
  // The order matters: velto.exe is replaced before the failure, so its old text afterwards proves
  // the rollback.
  const std::vector<std::string> files{"velto.exe", "help/a.txt", "_internal/added.dll"};
  const auto result = copy_release_files(release.path(), install.path(), files, backup.path());
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("help/a.txt"), std::string::npos) << result.error;
  EXPECT_EQ(test::read_file(install / "velto.exe"), "old program");
  EXPECT_EQ(test::read_file(install / "_internal" / "lib.dll"), "old library");
  EXPECT_EQ(test::read_file(install / "help"), "a file where the folder should be");
  EXPECT_FALSE(stdfs::exists(install / "_internal" / "added.dll"));
  // No partly written file may stay beside the program either.
  EXPECT_FALSE(stdfs::exists(install / "velto.exe.update-part"));
}

TEST_F(ReleaseCopyTest, NamesOutsideTheFoldersAreRefused) {
  // One name climbs out of the folder, one is absolute and one is not in the release. Each follows
  // a good name, whose file must still end up with its old text.
  for (const char* bad : {"../velto.exe", "/etc/passwd", "missing.dll"}) {
    const auto result = copy_release_files(release.path(), install.path(), {"velto.exe", bad}, backup.path());
    EXPECT_FALSE(result.ok) << bad;
    EXPECT_EQ(test::read_file(install / "velto.exe"), "old program") << bad;
  }
}

// The step as the batch file starts it: the new program with the switch, then the exit code.
TEST_F(ReleaseCopyTest, ApplySwitchCopiesTheListedFilesOrLeavesTheInstallationAsItWas) {
  test::write_file(release / "files.txt", "velto.exe\n_internal/added.dll\n");
  const std::string source = release.path().string(), target = install.path().string(), kept = backup.path().string(),
                    list = (release / "files.txt").string();
  // The arguments are taken by value because argv needs writable characters; the pointers stay
  // valid as the strings live until the call ends.
  const auto run = [&](std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    apply_update_if_requested(static_cast<int>(argv.size()), argv.data());
  };
  run({"velto", "--other"});  // anything else returns
  // A handled switch ends the process, so the call runs in a child process. The arguments after
  // the switch are source, target, backup and list file.
  EXPECT_EXIT(run({"velto", BatGenerator::APPLY_SWITCH, source, target, kept, list}), ::testing::ExitedWithCode(0), "");
  // A Windows death test runs the test again in a new process whose fixture has folders of its own: there
  // only the exit codes are seen.
#ifndef _WIN32
  EXPECT_EQ(test::read_file(install / "velto.exe"), "new program");
  EXPECT_EQ(test::read_file(install / "_internal" / "added.dll"), "added");
  EXPECT_EQ(test::read_file(install / "_internal" / "lib.dll"), "old library");  // not listed
#endif
  // The run above replaced the program, so its old text is put back to give the next check
  // something to compare.
  test::write_file(install / "velto.exe", "old program");
  test::write_file(release / "bad.txt", "velto.exe\n../escape\n");
  EXPECT_EXIT(run({"velto", BatGenerator::APPLY_SWITCH, source, target, kept, (release / "bad.txt").string()}),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(test::read_file(install / "velto.exe"), "old program");
  // With the switch present but arguments missing, the process must end with a failure instead of
  // going on as a normal start.
  EXPECT_EXIT(run({"velto", BatGenerator::APPLY_SWITCH, source}), ::testing::ExitedWithCode(1), "");
}

class BatGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { stdfs::create_directories(temp); }
  void TearDown() override { stdfs::remove_all(temp); }
  // The file list is left empty; tests that need one fill in their own copy.
  BatPlan plan() const { return {temp, "/opt/Velto", temp / "Velto_1.3.4", "Velto_1.3.4.exe", "/opt/Velto/.backup", {}}; }
  stdfs::path temp = stdfs::temp_directory_path() / "velto_update_bat_test";
};

TEST_F(BatGeneratorTest, ScriptCopiesThroughTheNewProgramAndRestartsIt) {
  BatPlan listed = plan();
  // Two listed files give the count in the echo line and bring the list file into the copy command
  // below.
  listed.files = {"velto.exe", "_internal/lib.dll"};
  const auto lines = BatGenerator::script_lines(listed);
  const std::string t = text_of(temp);
  EXPECT_EQ(lines.front(), "@echo off");
  // The script deletes itself, which has to be its last line, as nothing after it could be read.
  EXPECT_EQ(lines.back(), "del \"%~f0\"");
  const auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("echo Копирование 2 файлов..."));
  // The arguments stand in the order the switch reads them: source, target, backup, list file.
  // Each path is quoted so that spaces do not split it.
  EXPECT_TRUE(has("\"" + t + "\\Velto_1.3.4\\Velto_1.3.4.exe\" --apply-update \"" + t + "\\Velto_1.3.4\" \"\\opt\\Velto\" "
                  "\"\\opt\\Velto\\.backup\" \"" + t + "\\update-files.txt\""));
  EXPECT_TRUE(has("set \"EXE_PATH=\\opt\\Velto\\Velto_1.3.4.exe\""));
  EXPECT_TRUE(has("    for /r \"\\opt\\Velto\" %%F in (Velto_1.3.4.exe) do ("));
  EXPECT_TRUE(has("rd /s /q \"" + t + "\""));
#ifndef _WIN32
  // Off Windows the lines can be built, but generating the script is refused.
  EXPECT_THROW(BatGenerator::generate(listed), RuntimeError);
#endif
}

// The nesting of parenthesised blocks after each line as the command interpreter reads it: quoted
// text and characters escaped by ^ are not syntax.
std::vector<int> block_depths(const std::vector<std::string>& lines) {
  std::vector<int> depths;
  // Carried from line to line, so a stray parenthesis shifts the depth of every line after it.
  int depth = 0;
  for (const std::string& line : lines) {
    // Starts afresh on each line, as a quote does not reach past the end of its line.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Quotes are looked at first, so a caret inside quoted text is plain text. Outside quotes
      // the caret skips the next character: ^(x86^) leaves the depth unchanged, while a bare )
      // lowers it by one.
      if (line[i] == '"') quoted = !quoted;
      else if (quoted) continue;
      else if (line[i] == '^') ++i;
      else if (line[i] == '(') ++depth;
      else if (line[i] == ')') --depth;
    }
    depths.push_back(depth);
  }
  return depths;
}

TEST_F(BatGeneratorTest, FolderNamesWithParenthesesOrAmpersandsKeepTheBlocksWhole) {
  const auto plain = BatGenerator::script_lines(plan());
  // The plain script closes every block it opens, which makes it a sound measure for the others.
  ASSERT_EQ(block_depths(plain).back(), 0);
  // The last name has an unpaired parenthesis: left bare in an echo line, it would close the
  // surrounding block early.
  for (const char* folder : {"/Program Files (x86)/Velto", "/opt/R&D (new)/Velto", "/opt/a)b|c<d>e"}) {
    BatPlan odd = plan();
    odd.target_dir = folder;
    const auto lines = BatGenerator::script_lines(odd);
    EXPECT_EQ(block_depths(lines), block_depths(plain)) << folder;
  }
  BatPlan x86 = plan();
  x86.target_dir = "/Program Files (x86)/Velto";
  const auto lines = BatGenerator::script_lines(x86);
  // Text after echo is not quoted, so here the parentheses themselves must carry carets.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "    echo ОШИБКА: Файл Velto_1.3.4.exe не найден в \\Program Files ^(x86^)\\Velto"),
            lines.end());
}

TEST_F(BatGeneratorTest, RefusesNamesAndPathsTheInterpreterWouldRead) {
  // Another extension, a space, an ampersand, a path in place of a name, and a trailing line
  // break.
  for (const char* exe : {"velto.bat", "a b.exe", "x&calc.exe", "..\\velto.exe", "velto.exe\r\n"}) {
    BatPlan bad = plan();
    bad.exe_name = exe;
    EXPECT_THROW(BatGenerator::script_lines(bad), ValueError) << exe;
  }
  // Unlike the parentheses and ampersands above, these are refused, not escaped: a percent sign is
  // expanded even inside quotes, and a quote or line break would end the quoted path.
  for (const char* target : {"/opt/100%", "/opt/a\"b", "/opt/a^b", "/opt/a!b", "/opt/a\nb"}) {
    BatPlan bad = plan();
    bad.target_dir = target;
    EXPECT_THROW(BatGenerator::script_lines(bad), ValueError) << target;
  }
  BatPlan foreign = plan();
  // The name looks like an update folder but lies outside the system's temporary folder. The
  // script removes this folder with all its contents, so the place matters.
  foreign.temp_dir = "/home/user/velto_update_1";
  EXPECT_THROW(BatGenerator::script_lines(foreign), ValueError);
}

}  // namespace
}  // namespace velto::update
