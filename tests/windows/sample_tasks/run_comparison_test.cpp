// The comparer of two run folders finds a changed number of the database and a changed workbook cell,
// passes identical copies, a change in the last bits, rows written in another order and a path into the
// run folder in Windows spelling, and sees a document written by one run only.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "core/sqlite/sqlite_connection.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "run_comparison.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

namespace stdfs = std::filesystem;

// Both paths are relative to a run folder, and the expected texts below repeat them letter for
// letter, so renaming one here means changing those texts too.
const char* const kDb = "Данные/Данные.db";
const char* const kBook = "Приложение В/Таблицы В.1.xlsx";

// Each statement gets a connection of its own that ends with the call, so none is still open when
// the folder is copied or compared.
void execute(const stdfs::path& db, const std::string& statement) {
  sql::Connection connection(db, std::chrono::seconds(5));
  connection.execute(statement);
}

// Rows and columns count from 1: (2, 2) is the cell the comparer reports as B2, and (3, 1) is A3.
// The workbook is saved over itself.
void set_cell(const stdfs::path& book_path, std::uint32_t row, std::uint32_t col, const xlsx::CellValue& value) {
  auto book = xlsx::Workbook::open(book_path);
  book.sheet("Лист1").set_value(row, col, value);
  book.save(book_path);
}

// A run folder of one database table, one workbook and one document.
void write_run(const stdfs::path& run) {
  // Creates the run folder as well as the subfolder; SQLite makes a missing database file but not
  // a missing folder.
  stdfs::create_directories(run / "Данные");
  execute(run / kDb, "CREATE TABLE HIGH_I (rm_id INTEGER, \"Контролируемые элементы\" TEXT, i_zag REAL)");
  // Both numbers are exact in binary, so a difference prints them as 98.5 and not as a long
  // fraction.
  execute(run / kDb, "INSERT INTO HIGH_I VALUES (1, 'ВЛ 220 кВ Южная - Центральная', 104.25), "
                     "(2, 'ВЛ 110 кВ Городская', 98.5)");
  stdfs::create_directories(run / "Приложение В");
  auto book = xlsx::Workbook::create();
  auto& sheet = book.add_sheet("Лист1");
  sheet.set_value(1, 1, std::string("Элемент"));
  sheet.set_value(1, 2, std::string("Загрузка, %"));
  sheet.set_value(2, 1, std::string("ВЛ 220 кВ Южная - Центральная"));
  sheet.set_value(2, 2, 104.25);
  // The cell holds the absolute path of the run it was written for. Copying the folder does not
  // change it, so the second run still names the first one until a case overwrites the cell.
  sheet.set_value(3, 1, text::path_text(run / "Рисунки rg2"));
  book.save(run / kBook);
  // Plain text under a document's name is enough here, since the cases only rename or remove this
  // file.
  write_file(run / "Пояснительная_записка.docx", "document");
}

// One change, made to the second folder only, and the complete list of differences it must
// produce. An empty list means the change must be tolerated.
struct Case {
  const char* name;
  std::function<void(const stdfs::path&)> change;
  std::vector<std::string> expected;  // "{first}" stands for the first run folder
};

TEST(RunComparison, FindsTheChangesThatMatterAndOnlyThose) {
  const std::vector<Case> cases = {
      {"identical copies", [](const stdfs::path&) {}, {}},
      {"last bits of a number and of a cell",
       [](const stdfs::path& run) {
         // The number moves by about 1e-11 and the cell by 1e-12. Both are distinct doubles from
         // 104.25, yet far inside the 1e-9 tolerance.
         execute(run / kDb, "UPDATE HIGH_I SET i_zag = 104.25 * (1 + 1e-13) WHERE rm_id = 1");
         set_cell(run / kBook, 2, 2, 104.25 + 1e-12);
       },
       {}},
      {"the models' rows written in another order",
       [](const stdfs::path& run) {
         // HIGH_I has no primary key, so the reinserted row gets rowid 3, after the remaining row
         // 2: a plain scan now gives rm_id 2 before rm_id 1.
         execute(run / kDb, "DELETE FROM HIGH_I WHERE rm_id = 1");
         execute(run / kDb, "INSERT INTO HIGH_I VALUES (1, 'ВЛ 220 кВ Южная - Центральная', 104.25)");
       },
       {}},
      {"a number and a cell changed",
       [](const stdfs::path& run) {
         // A step of 0.01 is well beyond the tolerance. The two changes also fix the order of the
         // report, the database before the workbook.
         execute(run / kDb, "UPDATE HIGH_I SET i_zag = 98.51 WHERE rm_id = 2");
         set_cell(run / kBook, 2, 2, 104.26);
       },
       {"Данные/Данные.db HIGH_I row 2 column i_zag: 98.5 against 98.51",
        "Приложение В/Таблицы В.1.xlsx [Лист1!B2]: «104.25» against «104.26»"}},
      {"the folder of the drawings written by Windows",
       [](const stdfs::path& run) { set_cell(run / kBook, 3, 1, std::string("Z:\\tmp\\velto-runs\\second\\Рисунки rg2")); },
       {}},
      {"another folder of drawings",
       [](const stdfs::path& run) { set_cell(run / kBook, 3, 1, std::string("Z:\\tmp\\velto-runs\\second\\Рисунки rst")); },
       {"Приложение В/Таблицы В.1.xlsx [Лист1!A3]: «{first}/Рисунки rg2» against «Z:\\tmp\\velto-runs\\second\\Рисунки rst»"}},
      {"a text changed",
       [](const stdfs::path& run) {
         // The column name contains a space and so needs double quotes; the single quotes mark the
         // text value.
         execute(run / kDb, "UPDATE HIGH_I SET \"Контролируемые элементы\" = 'ВЛ 110 кВ Заречная' WHERE rm_id = 2");
       },
       {"Данные/Данные.db HIGH_I row 2 column Контролируемые элементы: ВЛ 110 кВ Городская against ВЛ 110 кВ "
        "Заречная"}},
      {"a row more",
       [](const stdfs::path& run) { execute(run / kDb, "INSERT INTO HIGH_I VALUES (3, 'Т-1', 101.0)"); },
       {"Данные/Данные.db HIGH_I: 2 rows against 3"}},
      {"a saved name cut one character shorter",
       [](const stdfs::path& run) { stdfs::rename(run / "Пояснительная_записка.docx", run / "Пояснительная_записк.docx"); },
       {"Пояснительная_записка.docx: only in the first run", "Пояснительная_записк.docx: only in the second run"}},
      {"a document missing and a table more",
       [](const stdfs::path& run) {
         stdfs::remove(run / "Пояснительная_записка.docx");
         // The new table has no rows, so its mere presence has to be reported.
         execute(run / kDb, "CREATE TABLE LOW_U (rm_id INTEGER)");
       },
       {"Данные/Данные.db: the table LOW_U only in the second run", "Пояснительная_записка.docx: only in the first run"}},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    TempDir dir("velto-runs");
    write_run(dir / "first");
    // The copy is taken before the change, so whatever differs afterwards comes from the case
    // alone.
    stdfs::copy(dir / "first", dir / "second", stdfs::copy_options::recursive);
    test_case.change(dir / "second");
    const RunDifferences found = compare_run_folders(dir / "first", dir / "second");
    std::vector<std::string> expected = test_case.expected;
    // The temporary folder's name is known only now, so the 7 characters of the placeholder are
    // replaced here, once per line.
    for (auto& line : expected)
      if (const auto at = line.find("{first}"); at != std::string::npos)
        line.replace(at, 7, text::path_text(dir / "first"));
    EXPECT_EQ(found.shown, expected);
    // No case comes near the default limit of 50, so the count must equal the number of lines
    // shown.
    EXPECT_EQ(found.count, test_case.expected.size());
  }
}

TEST(RunComparison, ShowsAtMostTheLimitButCountsEveryDifference) {
  TempDir dir("velto-runs");
  write_run(dir / "first");
  stdfs::copy(dir / "first", dir / "second", stdfs::copy_options::recursive);
  // Two rows with two changed columns each give 4 differences, one more than the limit of 3. The
  // row count and the text column stay equal and add none.
  execute(dir / "second" / kDb, "UPDATE HIGH_I SET rm_id = rm_id + 10, i_zag = i_zag + 1");
  const RunDifferences found = compare_run_folders(dir / "first", dir / "second", 3);
  EXPECT_EQ(found.shown.size(), 3u);
  EXPECT_EQ(found.count, 4u);
}

}  // namespace
}  // namespace velto::test
