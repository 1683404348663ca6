#include "infrastructure/config/work/path_manager_work.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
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
  EXPECT_EQ(paths.path_db, run / "Данные/Данные.db");
  EXPECT_TRUE(stdfs::is_directory(run / "Данные"));
  EXPECT_EQ(paths.source_rm, source);

  EXPECT_EQ(paths.get_path_save_resalt("Рисунки rg2/рис.dxf"), run / "Рисунки rg2/рис.dxf");
  EXPECT_FALSE(stdfs::exists(run / "Рисунки rg2"));
  stdfs::remove_all(run / "Данные");
  EXPECT_EQ(paths.get_path_data(), run / "Данные");
  EXPECT_TRUE(stdfs::is_directory(run / "Данные"));
  // Setting up the same run again (a child process) is no error.
  PathManagerWork child;
  child.init(source, "calc", "2025-01-21 13_15_37.68");
  EXPECT_EQ(child.path_db, paths.path_db);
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
