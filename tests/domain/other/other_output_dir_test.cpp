#include "domain/other/other_output_dir.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The dated folder beside the file's resolved folder, named like a run folder; nothing is made.
TEST(OtherOutputDir, DatedFolderBesideTheResolvedFile) {
  test::TempDir dir;
  test::write_file(dir / "модели" / "Зима.rg2", "");
  stdfs::create_directory_symlink(dir / "модели", dir / "ссылка");
  const stdfs::path folder = dir_result_other_date(dir / "ссылка" / "." / "Зима.rg2");
  EXPECT_EQ(folder.parent_path(), stdfs::canonical(dir / "модели") / "other");
  const std::string name = text::path_text(folder.filename());
  ASSERT_EQ(name.size(), std::string("2026-01-02 03_04_05.06").size()) << name;
  EXPECT_EQ(name.substr(4, 1) + name.substr(7, 1) + name.substr(10, 1) + name.substr(13, 1) + name.substr(16, 1) +
                name.substr(19, 1),
            "-- __.");
  EXPECT_FALSE(stdfs::exists(dir / "модели" / "other"));
}

}  // namespace
}  // namespace velto
