/*
 * Exercises the file helpers on real files inside temporary folders: making, emptying, copying and
 * deleting folders, checking and listing paths, choosing names, writing atomically and asking for
 * disk space. Tests build a small tree, call one helper and then inspect the disk, the returned
 * path or the captured log. Many steps reuse the state left by the step before, so their order
 * within a test matters. Failure styles differ by helper: some throw, while others log and return
 * an empty result.
 */
#include "core/fs/file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/fs/free_space.h"
#include "core/text/path_text.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::fs {
namespace {

namespace stdfs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Sets the modification time directly, so tests of recency need not sleep between writes. It uses
// the file clock itself, which avoids converting from another clock.
void set_age(const path& file, int seconds_ago) {
  stdfs::last_write_time(file, stdfs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

TEST(Folders, MakeEmptyAndDelete) {
  TempDir dir;
  // The trailing spaces must be trimmed, and the missing parents a and a/b are created on the way.
  const path nested = make_folder(text::path_text(dir / "a/b/c") + "  ");
  EXPECT_EQ(nested, dir / "a/b/c");
  EXPECT_TRUE(stdfs::is_directory(nested));
  EXPECT_NO_THROW(make_folder(nested));

  write_file(dir / "a/file.txt", "x");
  write_file(dir / "a/b/deep.txt", "y");
#ifndef _WIN32  // Wine has no symbolic links
  stdfs::create_symlink(dir / "a/file.txt", dir / "a/link");
#endif
  // Despite the name, subfolders go too: a/b with its nested file is removed, while the folder a
  // itself stays.
  del_file_in_folder(dir / "a");
  EXPECT_TRUE(stdfs::is_directory(dir / "a"));
  EXPECT_TRUE(stdfs::is_empty(dir / "a"));

  test::LogCapture log;
  // A missing folder is not an error here; it leaves just a debug record, checked below.
  del_file_in_folder(dir / "missing");
  EXPECT_TRUE(log.contains("Папка " + text::path_text(dir / "missing") + " отсутствует, удаление пропущено", "debug"));

  del_folder(dir / "a");
  EXPECT_FALSE(stdfs::exists(dir / "a"));
  EXPECT_NO_THROW(del_folder(dir / "a"));
}

TEST(Folders, CopyAllFileModes) {
  TempDir dir;
  write_file(dir / "src/one.txt", "new");
  write_file(dir / "src/sub/two.txt", "2");
  // With default flags the target must not exist yet: this first copy succeeds, and repeating it
  // throws.
  copy_all_file(dir / "src", dir / "dst");
  EXPECT_EQ(read_file(dir / "dst/sub/two.txt"), "2");
  EXPECT_THROW(copy_all_file(dir / "src", dir / "dst"), FileExistsError);

  write_file(dir / "dst/one.txt", "old");
  write_file(dir / "dst/extra.txt", "kept");
  // This mode merges: files of the same name are overwritten, and extra.txt, which the source
  // lacks, survives.
  copy_all_file(dir / "src", dir / "dst", false, true);
  EXPECT_EQ(read_file(dir / "dst/one.txt"), "new");
  EXPECT_TRUE(stdfs::exists(dir / "dst/extra.txt"));

  // This mode replaces the target, so extra.txt disappears. It has to run after the merge, which
  // needs that file to be there.
  copy_all_file(dir / "src", dir / "dst", true);
  EXPECT_FALSE(stdfs::exists(dir / "dst/extra.txt"));
  EXPECT_EQ(read_file(dir / "dst/one.txt"), "new");
}

TEST(CopyFile, CopiesIntoFilesAndFoldersAndNeverRaises) {
  TempDir dir;
  write_file(dir / "Схема.rg2", "model");
  stdfs::permissions(dir / "Схема.rg2", stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::owner_exec);
  stdfs::create_directory(dir / "out");
  test::LogCapture log;

  // Given an existing folder, the copy keeps the source's file name inside it; given a file path,
  // as further down, it overwrites that file.
  EXPECT_EQ(*fs::copy_file(dir / "Схема.rg2", dir / "out"), dir / "out/Схема.rg2");
  EXPECT_EQ(read_file(dir / "out/Схема.rg2"), "model");
  EXPECT_EQ(stdfs::status(dir / "out/Схема.rg2").permissions(), stdfs::status(dir / "Схема.rg2").permissions());
  EXPECT_TRUE(log.contains("Копирование файла из " + text::path_text(dir / "Схема.rg2"), "info"));

  write_file(dir / "out/copy.rg2", "old");
  EXPECT_EQ(*fs::copy_file(dir / "Схема.rg2", dir / "out/copy.rg2"), dir / "out/copy.rg2");
  EXPECT_EQ(read_file(dir / "out/copy.rg2"), "model");

  // A missing source gives an empty result and a warning, whereas a missing target folder gives an
  // empty result and an error record.
  EXPECT_FALSE(fs::copy_file(dir / "нет.rg2", dir / "out"));
  EXPECT_TRUE(log.contains("Файл не найден: " + text::path_text(dir / "нет.rg2"), "warning"));
  EXPECT_FALSE(fs::copy_file(dir / "Схема.rg2", dir / "no/such/folder/x.rg2"));
  EXPECT_TRUE(log.contains("Ошибка копирования " + text::path_text(dir / "Схема.rg2") + " → ", "error"));
  // Nothing but the copies is left behind.
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(dir / "out")) names.push_back(text::path_text(e.path().filename()));
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"copy.rg2", "Схема.rg2"}));
}

TEST(Checks, PathsFilesAndExtensions) {
  TempDir dir;
  write_file(dir / "a.txt", "");
  // Surrounding spaces and tabs are stripped before the path is looked up.
  EXPECT_EQ(check_path(" " + text::path_text(dir / "a.txt") + "\t"), dir / "a.txt");
  EXPECT_EQ(check_file(dir / "a.txt"), dir / "a.txt");
  EXPECT_TRUE(fs::exists(dir.path()));
  EXPECT_FALSE(fs::exists(dir / "nope"));
  try {
    // The message names the normalized path: x/.. cancels out, leaving nope directly under the
    // folder.
    check_path(dir / "x/../nope");
    FAIL();
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(e.message(), "Не найден путь " + text::path_text(dir / "nope"));
  }
  try {
    check_file(dir.path());
    FAIL();
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(e.message(), "Файл не найден: " + text::path_text(dir.path()));
  }
  // The second argument turns a false answer into an exception.
  EXPECT_THROW(fs::exists(dir / "nope", true), FileNotFoundError);

  // The extension is what follows the last dot of the file name, without the dot. A leading dot
  // starts a hidden name rather than an extension, and dots in parent folders do not count.
  const struct {
    const char* name;
    const char* extension;
  } cases[] = {{"archive.tar.gz", "gz"}, {"Режим.rg2", "rg2"}, {"README", ""}, {".hidden", ""}, {"dir/a.b/c", ""}};
  for (const auto& c : cases) EXPECT_EQ(extension_file(c.name), c.extension) << c.name;
}

TEST(Listing, FilesWithEndingsInOneFolder) {
  TempDir dir;
  // Just a.rg2 and c.rst should match: b.RG2 differs in case, d.rg2.bak ends otherwise, and
  // sub/e.rg2 lies one level down.
  for (const char* name : {"a.rg2", "b.RG2", "c.rst", "d.rg2.bak", "sub/e.rg2"}) write_file(dir / name, "");
  // A folder with a matching ending must be left out of the listing, which holds files.
  stdfs::create_directory(dir / "folder.rg2");
  std::vector<std::string> found;
  for (const auto& p : gen_path_in_folder(dir.path(), {".rg2", ".rst"})) found.push_back(text::path_text(p.filename()));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"a.rg2", "c.rst"}));
  int default_count = 0;
  for (const auto& p : gen_path_in_folder(dir.path())) default_count += p.extension() == ".rg2";
  EXPECT_EQ(default_count, 1);
  EXPECT_THROW(gen_path_in_folder(dir / "missing"), FileNotFoundError);
}

TEST(Names, DeleteInvalidCharactersAndAddName) {
  EXPECT_EQ(delete_invalid_characters("a:b.c*d"), "abc*d");
  EXPECT_EQ(delete_invalid_characters(R"(Отчет \/|:?<>."2024")"), "Отчет 2024");
  // The third argument adds characters to remove: here the number sign and the space go as well.
  EXPECT_EQ(delete_invalid_characters("Схема № 1", kInvalidNameSymbols, "№ "), "Схема1");
  // The new part goes before the extension, separated by a space; a name without an extension gets
  // it at the end.
  EXPECT_EQ(add_name_in_path_file("/x/plan.xlsx", "new"), path("/x/plan new.xlsx"));
  EXPECT_EQ(add_name_in_path_file("План", "итог"), text::to_path("План итог"));
}

TEST(Names, UniqueFilePath) {
  TempDir dir;
  EXPECT_EQ(get_unique_filepath(dir / "Отчет.xlsx"), dir / "Отчет.xlsx");
  write_file(dir / "Отчет.xlsx", "");
  write_file(dir / "Отчет(1).xlsx", "");
  // The plain name and (1) are taken, so the first free number is 2.
  EXPECT_EQ(get_unique_filepath(dir / "Отчет.xlsx"), dir / "Отчет(2).xlsx");
  write_file(dir / "plan.old.xlsx", "");
  EXPECT_EQ(get_unique_filepath(dir / "plan.old.xlsx"), dir / "plan.old(1).xlsx");
  write_file(dir / "name", "");
  EXPECT_EQ(get_unique_filepath(dir / "name"), dir / "name(1)");
  // The function merely picks a name and does not create the file, so the name is not reserved.
  EXPECT_FALSE(stdfs::exists(dir / "name(1)"));
}

TEST(Listing, LatestFileSkipsLockFiles) {
  TempDir dir;
  write_file(dir / "old.csv", "");
  write_file(dir / "new.csv", "");
  write_file(dir / "~$lock.csv", "");
  write_file(dir / "upper.CSV", "");
  write_file(dir / "other.txt", "");
  set_age(dir / "old.csv", 300);
  set_age(dir / "new.csv", 100);
  // The lock file and the two other decoys get age 0, newer than new.csv at 100 seconds, so
  // new.csv wins only if they are filtered out.
  set_age(dir / "~$lock.csv", 0);
  set_age(dir / "upper.CSV", 0);
  set_age(dir / "other.txt", 0);
  EXPECT_EQ(*get_latest_file(dir.path(), "csv"), dir / "new.csv");
  // The extension may be given with or without its dot, but its case matters: "CSV" finds
  // upper.CSV instead.
  EXPECT_EQ(*get_latest_file(dir.path(), ".csv"), dir / "new.csv");
  EXPECT_EQ(*get_latest_file(dir.path(), "CSV"), dir / "upper.CSV");
  // No match, a missing folder and a path that is a file each give an empty result, not an
  // exception.
  EXPECT_FALSE(get_latest_file(dir.path(), "docx"));
  EXPECT_FALSE(get_latest_file(dir / "missing", "csv"));
  EXPECT_FALSE(get_latest_file(dir / "old.csv", "csv"));
}

TEST(FileIo, AtomicWriteReplacesAndKeepsPermissions) {
  TempDir dir;
  const path file = dir / "Данные.yaml";
  write_file_atomically(file, "first");
  EXPECT_EQ(read_file_bytes(file), "first");
  // Windows keeps no such modes: there the test sees that the rewrite keeps whatever the system reports.
  stdfs::permissions(file, stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
  const stdfs::perms set = stdfs::status(file).permissions();
  write_file_atomically(file, "second");
  EXPECT_EQ(read_file_bytes(file), "second");
  EXPECT_EQ(stdfs::status(file).permissions(), set);
  // One directory entry means no temporary file stayed behind after the two writes.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.path()), stdfs::directory_iterator()), 1);
  EXPECT_THROW(write_file_atomically(dir / "missing/x.txt", "x"), FileNotFoundError);
  EXPECT_THROW(read_file_bytes(dir / "missing.txt"), FileNotFoundError);
  EXPECT_THROW(read_file_bytes(dir.path()), OSError);
  // A name at the file-system limit still gets its temporary file.
  const path long_name = dir / std::string(250, 'x').append(".txt");
  // The name has 250 + 4 = 254 characters. Where names are limited to 255, appending a longer
  // suffix for the temporary file would fail, so its name must be formed another way.
  write_file_atomically(long_name, "ok");
  EXPECT_EQ(read_file_bytes(long_name), "ok");
}

}  // namespace
}  // namespace velto::fs

namespace velto::fs {
namespace {

// Room is asked of the folder's disk (its nearest existing parent before it is made).
TEST(FreeSpace, TooMuchIsRefusedWithTheFolderAndBothSizes) {
  test::TempDir dir;
  EXPECT_FALSE(lack_of_space(dir.path(), 1, "рисунков"));
  // Neither folder exists, so the query has to climb to the temporary folder, which does.
  EXPECT_FALSE(lack_of_space(dir / "ещё" / "нет", 1, "рисунков")) << "a folder not made yet";
  // 2^62 bytes divided by 2^20 is 2^42 = 4398046511104, the size in MB expected in the message.
  const auto lack = lack_of_space(dir / "Рисунки rg2", std::uintmax_t{1} << 62, "рисунков");
  ASSERT_TRUE(lack);
  // Only the beginning is compared, because the free space that follows varies by machine.
  EXPECT_EQ(lack->rfind("На диске нет места для рисунков: в папке " + text::path_text(dir / "Рисунки rg2") +
                            " нужно около 4398046511104 МБ, свободно ",
                        0),
            0u)
      << *lack;
}

}  // namespace
}  // namespace velto::fs
