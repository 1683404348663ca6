// The release archive made by the project's packing script is one the program's own updater installs: the
// program, its resources and help where the program looks for them, and a manifest that verifies every file.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/text/path_text.h"
#include "infrastructure/config/paths.h"
#include "infrastructure/update/manifest_handler.h"
#include "infrastructure/update/update_installer.h"
#include "support/external_program.h"
#include "support/temp_dir.h"

namespace velto::update {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

TEST(ReleaseArchive, PackedReleaseInstallsAndItsManifestVerifiesEveryFile) {
  // The packing script is a tool of the build machine, not of the installed program.
  if (!test::find_program("python3")) GTEST_SKIP() << "python3 missing";
  test::TempDir dir;
  const stdfs::path program = dir / "build" / "velto.exe";
  test::write_file(program, "MZ program");
  const stdfs::path out = dir / "release";
  const auto code = test::run_program({"python3", text::path_text(test::source_root() / "tools/make-release-archive.py"),
                                       "--program", text::path_text(program), "--out", text::path_text(out),
                                       "--version", "1.3.4"},
                                      120s);
  ASSERT_EQ(code, 0);
  const stdfs::path archive = out / "Velto_1.3.4.zip";
  ASSERT_TRUE(stdfs::is_regular_file(archive));

  const stdfs::path parent = dir / "installed";
  ASSERT_TRUE(UpdateInstaller::install_to_new_folder(archive, parent));
  const stdfs::path root = UpdateInstaller::resolve_extracted_source_dir(parent / "Velto_1.3.4");
  EXPECT_EQ(root, parent / "Velto_1.3.4" / "Velto_1.3.4");
  EXPECT_TRUE(stdfs::is_regular_file(root / "velto.exe"));
  EXPECT_TRUE(stdfs::is_directory(root / "_internal" / "resources" / "rastr_templates"));
  EXPECT_TRUE(stdfs::is_directory(root / "_internal" / "help" / "test_rm"));
  // The field workbooks of the template set-up, which the first start's template macros point at.
  for (const char* workbook : {"add fields rg2.xlsx", "add fields rst.xlsx"})
    EXPECT_TRUE(stdfs::is_regular_file(root / "_internal" / "help" / text::to_path("шаблоны") / workbook)) << workbook;
  // The user's guide travels in the help folder where the installed program's help command finds it.
  EXPECT_EQ(PathManager(root).get_manual().value_or(""),
            root / "_internal" / "help" / text::to_path("Руководство пользователя.pdf"));

  // The manifest beside the archive is the one inside it, and it verifies the installed files.
  const auto manifest = ManifestHandler::load_from_file(out / "Velto_1.3.4.manifest.json");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->version, "1.3.4");
  EXPECT_EQ(ManifestHandler::load_from_file(root / "manifest.json")->files.size(), manifest->files.size());
  EXPECT_GT(manifest->files.size(), 20u);
  EXPECT_TRUE(ManifestHandler::verify_files(*manifest, root));
  EXPECT_TRUE(ManifestHandler::compare_with_local(*manifest, root).first.empty());
  test::write_file(root / "_internal" / "help" / "LICENSE.txt", "changed");
  const auto [changed, bytes] = ManifestHandler::compare_with_local(*manifest, root);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].path, "_internal/help/LICENSE.txt");

  // The release record's size and hash are the archive's.
  const auto record = nlohmann::json::parse(test::read_file(out / "Velto_1.3.4.release.json"));
  EXPECT_EQ(record.at("archive_size_bytes").get<std::int64_t>(), static_cast<std::int64_t>(stdfs::file_size(archive)));
  EXPECT_EQ(record.at("archive_sha256").get<std::string>(), ManifestHandler::calculate_file_hash(archive));
}

}  // namespace
}  // namespace velto::update
