#include "domain/other/other_output_dir.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The dated folder beside the file's resolved folder, named like a run folder; nothing is made.
TEST(OtherOutputDir, DatedFolderBesideTheResolvedFile) {
  test::TempDir dir;
  test::write_file(dir / "модели/Зима.rg2", "");
#ifdef _WIN32
  // A plain Windows user may not make symbolic links: only the "." is resolved there.
  const stdfs::path folder = dir_result_other_date(dir / "модели/./Зима.rg2");
#else
  stdfs::create_directory_symlink(dir / "модели", dir / "ссылка");
  const stdfs::path folder = dir_result_other_date(dir / "ссылка/./Зима.rg2");
#endif
  EXPECT_EQ(folder.parent_path(), stdfs::canonical(dir / "модели") / "other");
  const std::string name = text::path_text(folder.filename());
  ASSERT_EQ(name.size(), std::string("2026-01-02 03_04_05.06").size()) << name;
  EXPECT_EQ(name.substr(4, 1) + name.substr(7, 1) + name.substr(10, 1) + name.substr(13, 1) + name.substr(16, 1) +
                name.substr(19, 1),
            "-- __.");
  EXPECT_FALSE(stdfs::exists(dir / "модели/other"));
}

// Tasks started in the same hundredth each get a folder of their own, the later ones the names of the
// hundredths that follow; a name another process holds is passed over.
TEST(OtherOutputDir, RunsStartedTogetherGetFoldersOfTheirOwn) {
  test::TempDir dir;
  test::write_file(dir / "Зима.rg2", "");
  const CounterTime start([] { return std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 56)); });
  const stdfs::path other = stdfs::canonical(dir.path()) / "other";
  stdfs::create_directories(other / text::to_path(start.start_name(1)));
  const stdfs::path first = make_dir_result_other_date(dir / "Зима.rg2", start);
  const stdfs::path second = make_dir_result_other_date(dir / "Зима.rg2", start);
  EXPECT_EQ(first, other / text::to_path(start.info_start));
  EXPECT_EQ(second, other / text::to_path(start.start_name(2)));
  EXPECT_TRUE(stdfs::is_directory(first));
  EXPECT_TRUE(stdfs::is_directory(second));
}

}  // namespace
}  // namespace velto
