/*
 * Checks the text of menu entries for recent and autosaved files, and the listing of test tasks in
 * a folder. The helpers are called directly, without a window.
 */
#include "presentation/wx/wx_mixin/menu_entries.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace velto::gui {
namespace {

TEST(MenuEntries, LongPathsKeepTheirEnds) {
  EXPECT_EQ(truncate_path("C:/short"), "C:/short");
  const std::string fifty(50, 'a');
  EXPECT_EQ(truncate_path(fifty), fifty);
  // Fifty characters still pass whole; sixty become 23 + 3 + 23 = 49, losing the middle.
  const std::string sixty = std::string(23, 'b') + std::string(14, 'x') + std::string(23, 'e');
  EXPECT_EQ(truncate_path(sixty), std::string(23, 'b') + "..." + std::string(23, 'e'));
  // Characters, not bytes: Cyrillic folders are cut between letters.
  std::string cyrillic;
  // Each "ж" takes two bytes in UTF-8, so a cut after 23 bytes would split a letter.
  for (int i = 0; i < 60; ++i) cyrillic += "ж";
  std::string expected;
  for (int i = 0; i < 23; ++i) expected += "ж";
  EXPECT_EQ(truncate_path(cyrillic), expected + "..." + expected);
}

TEST(MenuEntries, RecentEntryShowsNumberNameAndFolder) {
  EXPECT_EQ(recent_entry_label(1, "/work/задания/зима.calc"), "1. зима.calc\t/work/задания");
}

TEST(MenuEntries, TestTasksOfTheMarkSortedWithoutSubfolders) {
  test::TempDir folder;
  test::write_file(folder / "b.calc", "x");
  test::write_file(folder / "A.CALC", "x");
  test::write_file(folder / "c.edit", "x");
  test::write_file(folder / "calc", "x");
  test::write_file(folder / "sub" / "d.calc", "x");
  // The extension is matched in any case, while a file named just "calc" does not count. A missing
  // folder gives an empty list, not an error.
  const auto files = list_test_tasks(folder.path(), "calc");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "A.CALC");
  EXPECT_EQ(files[1].filename(), "b.calc");
  EXPECT_TRUE(list_test_tasks(folder / "missing", "calc").empty());
}

TEST(MenuEntries, AutosaveEntryCarriesTheFileTime) {
  test::TempDir folder;
  test::write_file(folder / "autosave.calc", "x");
  const std::string label = autosave_entry_label(folder / "autosave.calc");
  ASSERT_EQ(label.rfind("Автосохранение (", 0), 0u) << label;
  // "dd.mm.yyyy hh:mm" between the brackets.
  const std::string inside = label.substr(std::string("Автосохранение (").size());
  // The 16 characters of the time plus the closing bracket; the colon stands at index 13, after
  // "16.12.2026 03".
  EXPECT_EQ(inside.size(), std::string("16.12.2026 03:40)").size()) << label;
  EXPECT_EQ(inside[2], '.');
  EXPECT_EQ(inside[13], ':');
}

}  // namespace
}  // namespace velto::gui
