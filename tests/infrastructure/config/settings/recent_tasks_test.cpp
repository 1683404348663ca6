/*
 * Checks the lists of recently opened tasks: one per module, one global, and the last mark and
 * path. Adding a file updates all of them, while the getters skip files that no longer exist.
 * Tests of the getters fill the fields directly and create files of a chosen age.
 */
#include "infrastructure/config/user/recent_tasks.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

TEST(RecentTasks, AddingKeepsEachPathOnceNewestFirstAndAtMostTen) {
  RecentTasks recent;
  recent.add_file("  CALC ", "/a.calc");
  recent.add_file("calc", "/b.calc");
  // Adding a known path again moves it to the front instead of repeating it. The mark is trimmed
  // and lower-cased, so "  CALC " and "calc" share one list.
  recent.add_file("calc", "/a.calc");
  EXPECT_EQ(recent.get_files("Calc"), (std::vector<std::string>{"/a.calc", "/b.calc"}));
  EXPECT_EQ(recent.recent_global, (std::vector<std::string>{"/a.calc", "/b.calc"}));
  EXPECT_EQ(recent.last_mark, "calc");
  EXPECT_EQ(recent.last_path, "/a.calc");

  // Eleven paths, 0 to 10, go into a list of ten, so /0.tkz drops out and /1.tkz is last. The
  // global list is cut to ten as well, while the calc list keeps its two.
  for (int i = 0; i < 11; ++i) recent.add_file("tkz", "/" + std::to_string(i) + ".tkz");
  EXPECT_EQ(recent.get_files("tkz").size(), RecentTasks::MAX_ITEMS);
  EXPECT_EQ(recent.get_files("tkz").front(), "/10.tkz");
  EXPECT_EQ(recent.get_files("tkz").back(), "/1.tkz");
  EXPECT_EQ(recent.recent_global.size(), RecentTasks::MAX_ITEMS);
  EXPECT_EQ(recent.get_files("calc").size(), 2u);

  const RecentTasks before = recent;
  // An empty mark or path changes nothing, not even the last mark and path.
  recent.add_file("", "/x.calc");
  recent.add_file("calc", "");
  EXPECT_EQ(recent, before);
  EXPECT_TRUE(recent.get_files("edit").empty());
}

class RecentFiles : public ::testing::Test {
 protected:
  std::string file(const char* name, int age_seconds) {
    const stdfs::path p = dir / name;
    test::write_file(p, "");
    // The age is set explicitly, so sorting by time does not depend on how fast the files are
    // created.
    stdfs::last_write_time(p, stdfs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
    return text::path_text(p);
  }
  test::TempDir dir;
};

TEST_F(RecentFiles, RecentOpenedSkipsMissingFilesAndNeverExceedsTheLimit) {
  RecentTasks recent;
  const std::string a = file("a.calc", 30), b = file("b.tkz", 20);
  recent.recent_global = {text::path_text(dir / "gone.calc"), b, a};
  EXPECT_TRUE(recent.get_recent_opened(0).empty());
  EXPECT_EQ(recent.get_recent_opened(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(recent.get_recent_opened(1), std::vector<std::string>{b});
}

TEST_F(RecentFiles, WithoutTheGlobalListLastPathComesFirstThenModuleListsByTime) {
  RecentTasks recent;
  const std::string old = file("old.calc", 300), mid = file("mid.tkz", 200), fresh = file("fresh.calc", 10);
  const std::string last = file("last.edit", 1000);
  recent.per_module = {{"calc", {old, fresh, text::path_text(dir / "gone.calc")}}, {"tkz", {mid}}};
  recent.last_mark = "edit";
  recent.last_path = last;
  // The last path leads although it is the oldest at 1000 seconds. The rest follow by age across
  // modules, 10, 200 and 300; the limit of three cuts off the 300.
  EXPECT_EQ(recent.get_recent_opened(3), (std::vector<std::string>{last, fresh, mid}));
  EXPECT_EQ(recent.get_recent_opened(10), (std::vector<std::string>{last, fresh, mid, old}));
}

TEST_F(RecentFiles, LastOpenedTakesItsMarkFromTheExtensionWhenItIsNotLastPath) {
  RecentTasks recent;
  const std::string task = file("x.tkz", 10);
  recent.per_module = {{"tkz", {task}}};
  recent.recent_global = {task};
  recent.last_mark = "calc";
  recent.last_path = text::path_text(dir / "gone.calc");
  // The last path is gone, so the global list supplies the file and .tkz supplies the mark, not
  // the stored "calc".
  EXPECT_EQ(recent.get_last_opened(), (std::pair<std::string, std::string>{"tkz", task}));
  recent.last_path = task;
  // Once the file is the last path itself, the stored mark wins over its extension.
  recent.last_mark = "edit";
  EXPECT_EQ(recent.get_last_opened(), (std::pair<std::string, std::string>{"edit", task}));
  EXPECT_FALSE(RecentTasks{}.get_last_opened());
}

}  // namespace
}  // namespace velto
