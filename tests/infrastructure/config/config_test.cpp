/*
 * Checks how the program finds its base folder and, from there, its resources and help.
 * load_velto_settings takes the folder from the environment, then from a .env file in the working
 * folder, then from a callback; default_base_dir works out such a default from the executable and
 * the source tree; PathManager looks up the folders below the base. Most cases run in temporary
 * folders with every input passed in. The last test instead fills the process-wide CONFIG, APP and
 * PATHS from the real source tree.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/source_tree.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using test::TempDir;
using test::write_file;

// Passed as the default callback where an earlier source must win. Being called at all fails the
// test, so these cases also show that the default is looked up only when needed.
stdfs::path no_default() {
  ADD_FAILURE() << "the default folder was not to be asked for";
  return {};
}

TEST(VeltoSettings, EnvironmentBeatsDotEnvInTheWorkingFolder) {
  TempDir cwd;
  write_file(cwd / ".env", "VELTO_BASE_DIR=/from/dotenv\n");
  EXPECT_EQ(load_velto_settings({{"VELTO_BASE_DIR", "/from/env"}}, cwd.path(), no_default).base_dir, "/from/env");
  // The variable's name is matched without regard to case, here in the environment and further
  // down in .env.
  EXPECT_EQ(load_velto_settings({{"velto_base_dir", "/any/case"}}, cwd.path(), no_default).base_dir, "/any/case");
  EXPECT_EQ(load_velto_settings({{"OTHER", "x"}}, cwd.path(), no_default).base_dir, "/from/dotenv");
}

TEST(VeltoSettings, DotEnvOutsideTheWorkingFolderIsIgnored) {
  TempDir cwd;
  TempDir executable_dir;
  write_file(executable_dir / ".env", "VELTO_BASE_DIR=/next/to/executable\n");
  const auto settings = load_velto_settings({}, cwd.path(), [&] { return executable_dir.path(); });
  EXPECT_EQ(settings.base_dir, executable_dir.path());
  // A .env in the right folder that lacks the key does not stop the search: the default is still
  // used.
  write_file(cwd / ".env", "OTHER_KEY=1\n");
  EXPECT_EQ(load_velto_settings({}, cwd.path(), [] { return stdfs::path("/default"); }).base_dir, "/default");
  // The value is taken as it is: not checked, not made absolute.
  write_file(cwd / ".env", "velto_base_dir = 'relative/Папка'\n");
  EXPECT_EQ(load_velto_settings({}, cwd.path(), no_default).base_dir, text::to_path("relative/Папка"));
}

TEST(VeltoSettings, ParsesDotEnvLines) {
  // Covers comments, blank lines, an export prefix, blanks around the equals sign, quotes and a
  // CRLF ending. " # note" is cut from an unquoted value while the quoted '#x' is kept; "D=" stays
  // as an empty value, but a line without an equals sign is dropped.
  const auto vars = parse_dotenv(
      "# comment\n\nexport A=1\nB = \"two words\"\r\nC=three # note\nnot a pair\nD=\nE='#x'\n");
  EXPECT_EQ(vars, (EnvironmentVariables{{"A", "1"}, {"B", "two words"}, {"C", "three"}, {"D", ""}, {"E", "#x"}}));
}

TEST(SourceTree, DefaultBaseFolderOfBuildTreeAndInstalledRuns) {
  TempDir root;
  // Only this upper CMakeLists.txt has a project line. The one in src lies nearer to the config
  // folder but must not be taken for the root.
  write_file(root / "CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(velto)\n");
  write_file(root / "src/CMakeLists.txt", "add_library(x)\n");
  stdfs::create_directories(root / "src/infrastructure/config");
  write_file(root / "build/velto", "");
  write_file(root / "opt/velto/velto", "");
  const stdfs::path config_dir = root / "src/infrastructure/config";
  EXPECT_EQ(default_base_dir(root / "build/velto", root / "build", config_dir), root.path());
  // An executable outside the build folder counts as installed, so its own folder is the base even
  // though a source tree exists.
  EXPECT_EQ(default_base_dir(root / "opt/velto/velto", root / "build", config_dir), root / "opt/velto");
#ifndef _WIN32  // symbolic links need rights Windows users seldom have (and Wine has none)
  // The link sits directly in root, so the expected opt/velto is reached only if the link is
  // resolved before its parent folder is taken.
  stdfs::create_symlink(root / "opt/velto/velto", root / "link");
  EXPECT_EQ(default_base_dir(root / "link", root / "build", config_dir), root / "opt/velto");
#endif

  // With no CMakeLists.txt to find, the base is three levels above the config folder: a/b/c/d
  // gives a, just as src/infrastructure/config gives the root.
  TempDir bare;
  stdfs::create_directories(bare / "a/b/c/d");
  write_file(bare / "build/x", "");
  EXPECT_EQ(default_base_dir(bare / "build/x", bare / "build", bare / "a/b/c/d"), bare / "a");
}

TEST(SourceTree, TestsRunFromTheBuildTree) {
  EXPECT_TRUE(running_from_source_tree());
  // Both sides are made canonical so that two spellings of one folder compare equal.
  EXPECT_EQ(stdfs::weakly_canonical(default_base_dir()), stdfs::weakly_canonical(test::source_root()));
}

TEST(AppInfo, FullVersionText) {
  const AppInfo app;
  // The same version text is expected again in the ProcessConfig test; a new version has to change
  // both.
  EXPECT_EQ(app.version_full(), "1.3.3 от 26.06.2026");
  EXPECT_EQ(app.name, "Вельто");
  EXPECT_TRUE(app.update_check_url.ends_with("/downloads/api/latest/?category=velto"));
  EXPECT_TRUE(app.network_data_url.ends_with("/downloads/api/network-data/"));
  EXPECT_TRUE(app.cim_so_url.ends_with("/api/info-models/26/objects/download/csv"));
  EXPECT_TRUE(app.design_data_download_base.ends_with("/vis/design_data/"));
  EXPECT_EQ(std::string(DATE_FORMAT), "%Y-%m-%d %H_%M_%S");
  EXPECT_EQ(std::string(TIME_FORMAT), "%H_%M_%S");
}

TEST(PathManager, ResourcesRoot) {
  TempDir base;
  // _internal/resources is used only while base/resources does not exist. Once both are there, a
  // newly built PathManager takes the latter.
  stdfs::create_directories(base / "_internal/resources");
  EXPECT_EQ(PathManager(base.path()).resources_dir(), base / "_internal/resources");
  stdfs::create_directories(base / "resources");
  const PathManager paths(base.path());
  EXPECT_EQ(paths.resources_dir(), base / "resources");
  EXPECT_EQ(paths.icons_dir(), base / "resources/icons");
  EXPECT_EQ(paths.in_resources({"network_data", "a.json"}), base / "resources/network_data/a.json");
  EXPECT_EQ(paths.in_base({NameFile::SETTINGS}), base / "settings.yaml");
  TempDir empty;
  // With neither folder present the path is still returned, without an exception; a missing help
  // folder, by contrast, throws.
  EXPECT_EQ(PathManager(empty.path()).resources_dir(), empty / "resources");
}

TEST(PathManager, HelpFolderLookup) {
  TempDir base;
  TempDir executable_dir;
  const PathManager paths(base.path());
  try {
    paths.help_dir();
    FAIL();
  } catch (const FileNotFoundError& e) {
    // The message says where the folder was looked for.
    EXPECT_EQ(e.message(), "Папка help не найдена. Искали: " + text::path_text(base / "resources" / "help") + ", " +
                               text::path_text(base / "_internal" / "help") + ", " + text::path_text(base / "help") + ".");
  }
  // Without a help folder the test folder still answers.
  EXPECT_EQ(paths.test_rm(), base / "resources/test_rm");

  stdfs::create_directories(base / "help");
  EXPECT_EQ(paths.help_dir(), base / "help");  // looked for again after a failure
  stdfs::create_directories(base / "resources/help/test_rm");
  EXPECT_EQ(paths.help_dir(), base / "help");  // cached once found
  // A new object has nothing cached and takes resources/help, which ranks before base/help. The
  // older object above keeps its first answer.
  EXPECT_EQ(PathManager(base.path()).help_dir(), base / "resources/help");
  EXPECT_EQ(PathManager(base.path()).test_rm(), base / "resources/help/test_rm");

  stdfs::create_directories(executable_dir / "help");
  // A help folder next to the executable ranks before those under the base, although both of them
  // exist by now.
  EXPECT_EQ(PathManager(base.path(), executable_dir.path()).help_dir(), executable_dir / "help");

  write_file(base / "resources/help/Руководство пользователя.docx", "");
  EXPECT_EQ(PathManager(base.path()).get_manual().value_or(""), base / "resources/help/Руководство пользователя.docx");
  // With both manuals present the PDF is preferred to the DOCX.
  write_file(base / "resources/help/Руководство пользователя.pdf", "");
  EXPECT_EQ(PathManager(base.path()).get_manual().value_or(""), base / "resources/help/Руководство пользователя.pdf");
  EXPECT_FALSE(PathManager(base.path()).find_in_folder_help({"нет.txt"}));
}

TEST(ProcessConfig, BuildsFromTheSourceTree) {
  // Has to run before the checks below, which read the globals it sets up.
  build_process_config();
  EXPECT_EQ(stdfs::weakly_canonical(CONFIG.base_dir), stdfs::weakly_canonical(test::source_root()));
  EXPECT_EQ(APP.version_full(), "1.3.3 от 26.06.2026");
  EXPECT_EQ(PATHS.help_dir(), stdfs::weakly_canonical(test::source_root() / "help"));
  EXPECT_TRUE(stdfs::exists(PATHS.help_dir() / NameFile::LICENSE));
  EXPECT_EQ(PATHS.test_rm(), PATHS.help_dir() / FolderName::TEST_RM);
}

}  // namespace
}  // namespace velto
