#include "infrastructure/config/work/path_manager_work.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <thread>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/utils/counter_time.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

TEST(PathManagerWork, RunFolderUnderTheModuleFolderOfTheSource) {
  test::TempDir dir;
  SourcePath source;
  source.source_type = "FILE";
  source.file = text::path_text(dir / "models/a.rg2");
  PathManagerWork paths;
  EXPECT_EQ(paths.dir_result_date, ".");
  EXPECT_TRUE(paths.start_name_resalt.empty());

  paths.init(source, "calc", "2025-01-21 13_15_37.68");
  const stdfs::path run = dir / "models/calc/2025-01-21 13_15_37.68";
  EXPECT_EQ(paths.dir_result, dir / "models/calc");
  EXPECT_EQ(paths.dir_result_date, run);
  EXPECT_EQ(paths.start_name_resalt, "2025-01-21 13_15_37.68");
  EXPECT_EQ(paths.path_db, run / text::to_path("Данные/Данные.db"));
  EXPECT_TRUE(stdfs::is_directory(run / text::to_path("Данные")));
  EXPECT_EQ(paths.source_rm, source);

  EXPECT_EQ(paths.get_path_save_resalt("Рисунки rg2/рис.dxf"), run / text::to_path("Рисунки rg2/рис.dxf"));
  EXPECT_FALSE(stdfs::exists(run / text::to_path("Рисунки rg2")));
  stdfs::remove_all(run / text::to_path("Данные"));
  EXPECT_EQ(paths.get_path_data(), run / text::to_path("Данные"));
  EXPECT_TRUE(stdfs::is_directory(run / text::to_path("Данные")));
  // Setting up the same run again (a child process) is no error.
  PathManagerWork child;
  child.init(source, "calc", "2025-01-21 13_15_37.68");
  EXPECT_EQ(child.path_db, paths.path_db);
}

// The `other` module has no source: its run folder lies in the working folder, named in full so that the
// completion window and the messages show where it is.
TEST(PathManagerWork, ARunWithoutASourceGetsAFullPathInTheWorkingFolder) {
  test::TempDir dir;
  SourcePath source;
  source.source_type = "FILE";
  const stdfs::path before = stdfs::current_path();
  stdfs::current_path(dir.path());
  PathManagerWork paths;
  try {
    paths.init_new_run(source, "other", [](int later) { return "2025-01-21 13_15_37." + std::to_string(68 + later); });
  } catch (...) {
    stdfs::current_path(before);
    throw;
  }
  stdfs::current_path(before);
  EXPECT_TRUE(paths.dir_result_date.is_absolute()) << paths.dir_result_date;
  EXPECT_EQ(paths.dir_result_date, stdfs::canonical(dir.path()) / "other/2025-01-21 13_15_37.68");
  EXPECT_TRUE(stdfs::is_directory(paths.dir_result_date / text::to_path("Данные")));
}

// Runs started in the same hundredth of a second, at the same time: each gets a run folder of its
// own, the others the hundredths that follow, and the last hundredth of a second gives way to the
// first of the next.
TEST(PathManagerWork, RunsStartedInTheSameHundredthGetFoldersOfTheirOwn) {
  test::TempDir dir;
  SourcePath source;
  source.source_type = "FILE";
  source.file = text::path_text(dir / "models/a.rg2");
  for (const auto& [micros, names] : std::vector<std::pair<int, std::set<std::string>>>{
           {684000, {"2025-01-21 13_15_37.68", "2025-01-21 13_15_37.69", "2025-01-21 13_15_37.70",
                     "2025-01-21 13_15_37.71"}},
           {995000, {"2025-01-21 13_15_37.99", "2025-01-21 13_15_38.00", "2025-01-21 13_15_38.01",
                     "2025-01-21 13_15_38.02"}}}) {
    const CounterTime start([m = micros] {
      std::tm tm{};
      tm.tm_year = 125;
      tm.tm_mday = 21;
      tm.tm_hour = 13;
      tm.tm_min = 15;
      tm.tm_sec = 37;
      tm.tm_isdst = -1;
      return std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::microseconds(m);
    });
    std::vector<PathManagerWork> runs(names.size());
    std::vector<std::thread> starts;
    for (auto& run : runs)
      starts.emplace_back([&] { run.init_new_run(source, "calc", [&](int later) { return start.start_name(later); }); });
    for (auto& thread : starts) thread.join();

    std::set<std::string> taken;
    std::set<stdfs::path> databases;
    for (const auto& run : runs) {
      taken.insert(run.start_name_resalt);
      databases.insert(run.path_db);
      EXPECT_EQ(run.dir_result_date, dir / "models/calc" / text::to_path(run.start_name_resalt));
      EXPECT_TRUE(stdfs::is_directory(run.path_db.parent_path()));
    }
    EXPECT_EQ(taken, names);
    EXPECT_EQ(databases.size(), names.size());
  }
}

TEST(PathManagerWork, BadSourceLeavesThePathsAsTheyWere) {
  test::TempDir dir;
  PathManagerWork paths;
  SourcePath source;
  source.source_type = "FOLDERS";
  source.folder = text::path_text(dir.path());
  EXPECT_THROW(paths.init(source, "calc", "x"), ValueError);
  EXPECT_EQ(paths.dir_result, ".");
  EXPECT_FALSE(stdfs::exists(dir / "calc"));
  // A folder that cannot be made fails the run's start.
  test::write_file(dir / "calc", "a file where the folder belongs");
  source.source_type = "FOLDER";
  EXPECT_THROW(paths.init(source, "calc", "x"), OSError);
}

}  // namespace
}  // namespace velto
