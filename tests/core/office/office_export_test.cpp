// Office exports without Microsoft Office: page formats chosen from sheet sizes, the page set-up written
// into workbooks, the heights of rows with wrapped texts, the workbook context, the LibreOffice runner
// (with stand-in programs, and once for real) and the workbook-to-PDF export.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/error/error.h"
#include "core/office/export/libreoffice.h"
#include "core/office/export/page_format.h"
#include "core/office/export/page_setup_options.h"
#include "core/office/export/pdf_export.h"
#include "core/office/export/wrapped_row_heights.h"
#include "core/office/workbook_context.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "support/external_program.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

TEST(PageFormat, EstimatesFollowTheSheetSize) {
  // (rows, columns) → (paper, orientation) in Excel codes.
  const struct {
    // The pairs sit on both sides of a limit where they can: with 5 columns, 60 rows still fit A4
    // and 61 go to A3. The two 10-row sheets are both landscape, and 21 columns take A3 where 4
    // take A4.
    int rows, columns, paper, orientation;
  } pdf_cases[] = {{61, 5, kExcelPaperA3, kExcelPortrait}, {60, 5, kExcelPaperA4, kExcelPortrait},
                   {10, 21, kExcelPaperA3, kExcelLandscape}, {10, 4, kExcelPaperA4, kExcelLandscape}};
  for (const auto& c : pdf_cases)
    EXPECT_EQ(estimate_page_setup_for_excel_pdf(c.rows, c.columns), std::make_pair(c.paper, c.orientation))
        << c.rows << "×" << c.columns;

  // Program codes: format 3 = A3, 4 = A4; orientation 1 = landscape, 0 = portrait.
  EXPECT_EQ(estimate_format_sheet_for_pic(8, 10), std::make_pair(3, 1));
  // These functions return the program's own codes, not the Excel ones above, so the two kinds of
  // pair must not be mixed.
  EXPECT_EQ(estimate_format_sheet_for_pic(5, 30), std::make_pair(4, 0));
  const struct {
    int columns;
    std::pair<int, int> layout;
  } table_cases[] = {{5, {4, 0}}, {6, {4, 1}}, {9, {4, 1}}, {10, {3, 1}}};
  // Both limits are covered: 5 columns are the last portrait case, 6 to 9 are A4 landscape, and 10
  // move to A3.
  for (const auto& c : table_cases) EXPECT_EQ(estimate_format_sheet_for_table(c.columns), c.layout) << c.columns;
  // The flag picks the rule. With true the answer equals that of the picture estimate for 8 and
  // 10; with false it is A4 landscape, as a table of 6 to 9 columns gets.
  EXPECT_EQ(estimate_format_sheet(8, 10, true), std::make_pair(3, 1));
  EXPECT_EQ(estimate_format_sheet(8, 10, false), std::make_pair(4, 1));
  // A zero size is refused with an exception, not given a default format.
  EXPECT_THROW(estimate_format_sheet(0, 10, false), ValueError);
}

// A print area is set first so that its removal can be seen; left in place, it would limit the
// printout to A1:B2. Without zoom, the sheet is fitted to one page in each direction.
TEST(PageSetupOptions, FitsTheSheetAndClearsThePrintArea) {
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Лист");
  ws.set_value(1, 1, 1.0);
  ws.set_print_area(xlsx::CellRangeRef::parse("A1:B2"));
  PageSetupOptions{.orientation = kExcelLandscape, .paper_size = kExcelPaperA3}.apply(ws);
  auto setup = ws.page_setup();
  EXPECT_EQ(setup.paper_size, kExcelPaperA3);
  // The options take Excel's code, while the workbook library has an enumeration of its own, so
  // this also checks the conversion.
  EXPECT_EQ(setup.orientation, xlsx::PageOrientation::landscape);
  EXPECT_TRUE(setup.fit_to_page);
  EXPECT_EQ(setup.fit_width, 1);
  EXPECT_EQ(setup.fit_height, 1);
  EXPECT_FALSE(ws.print_area().has_value());

  // With zoom the scale stays; paper and orientation not given stay as they are.
  PageSetupOptions{.zoom = true}.apply(ws);
  // The variable is a copy, so it has to be read again after the second apply.
  setup = ws.page_setup();
  EXPECT_FALSE(setup.fit_to_page);
  EXPECT_EQ(setup.paper_size, kExcelPaperA3);
  EXPECT_EQ(setup.orientation, xlsx::PageOrientation::landscape);
}

// One line is 15 points high, and a line holds as many characters as the column is wide. Each row
// below is one case, and all are fitted by a single call, so rows that must stay untouched are
// checked next to rows that change.
TEST(WrappedRowHeights, RowsGetTheLinesTheirWrappedTextsNeed) {
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Лист");
  ws.set_column_width(1, 20.0);
  const std::string label = "ВЛ 110 кВ Северная – Южная";  // 26 characters: two lines of 20
  // Changes the wrapping of one cell, given as a range whose two corners are the same.
  const auto wrap = [&](std::uint32_t row, std::uint32_t col) {
    ws.update_style({{row, col}, {row, col}}, [](xlsx::Style& style) { style.alignment.wrap_text = true; });
  };
  ws.set_value(1, 1, label);  // wrapped: two lines
  wrap(1, 1);
  ws.set_value(2, 1, label);  // not wrapped: stays one line
  // Broken at words into lines of at most 20: "Отключение АТ-2 ПС" (18), "Южная и ВЛ 220 кВ" (17),
  // "Восточная – Западная" (exactly 20) and "№2". Four lines of 15 make 60.
  ws.set_value(3, 1, std::string("Отключение АТ-2 ПС Южная и ВЛ 220 кВ Восточная – Западная №2"));  // four lines
  wrap(3, 1);
  ws.set_value(4, 1, label);  // a height of its own is kept
  wrap(4, 1);
  ws.set_row_height(4, 20.0);
  ws.set_value(5, 1, label);  // merged cells are not fitted
  wrap(5, 1);
  ws.merge(xlsx::CellRangeRef::parse("A5:A6"));
  ws.set_value(7, 2, std::string("Одно слово длиннее строки: Трансформаторподстанция"));  // width 8.43
  wrap(7, 2);
  ws.set_value(8, 1, std::string("короткий"));
  wrap(8, 1);

  fit_wrapped_rows(ws);
  EXPECT_EQ(ws.row_height(1), 30.0);
  // No value means the row has no height of its own, so the program that opens the workbook
  // decides.
  EXPECT_EQ(ws.row_height(2), std::nullopt);
  EXPECT_EQ(ws.row_height(3), 60.0);
  // The text needs 30, but a height already set wins.
  EXPECT_EQ(ws.row_height(4), 20.0);
  EXPECT_EQ(ws.row_height(5), std::nullopt);
  // "Одно", "слово", "длиннее", "строки:" and the word of 23 letters over three lines of 8.
  EXPECT_EQ(ws.row_height(7), 7 * 15.0);
  // A wrapped text that fits one line gets no height either, rather than an explicit 15.
  EXPECT_EQ(ws.row_height(8), std::nullopt);
}

// The callback works on the opened workbook, and the file is written only after it returns. If it
// throws, the exception reaches the caller with its type and the file keeps its old bytes, even
// though the cell had already been changed in memory.
TEST(WorkbookContext, SavesOnlyWhatSucceeded) {
  test::TempDir dir;
  const auto book = dir / "Книга.xlsx";
  {
    auto wb = xlsx::Workbook::create();
    wb.add_sheet("Лист").set_value(1, 1, std::string("было"));
    wb.save(book);
  }
  const std::string before = test::read_file(book);
  EXPECT_THROW(workbook_context(book,
                                [](xlsx::Workbook& wb) {
                                  wb.sheet("Лист").set_value(1, 1, std::string("наполовину"));
                                  throw ValueError("сбой");
                                }),
               ValueError);
  EXPECT_EQ(test::read_file(book), before);
  workbook_context(book, [](xlsx::Workbook& wb) { wb.sheet("Лист").set_value(1, 1, std::string("стало")); });
  EXPECT_EQ(xlsx::Workbook::open(book).sheet("Лист").value(1, 1), xlsx::CellValue{std::string("стало")});
  // The workbook must exist beforehand; this call is for changing one, not for creating it.
  EXPECT_THROW(workbook_context(dir / "нет.xlsx", [](xlsx::Workbook&) {}), FileNotFoundError);
}

// Stand-ins first on the search path: "soffice", and the "python" beside it that runs the export
// script. Both record their arguments; as FAKE_OFFICE asks, the export converts (writes a PDF to its
// target), lacks the uno module (then soffice converts into --outdir), hangs, or fails.
class FakeLibreOffice : public ::testing::Test {
 protected:
  FakeLibreOffice() {
    // Logs its name and then each argument on a line of its own. The loop remembers the word after
    // --outdir and ends with the last argument as the input file, so "Записка.docx" gives
    // "Записка.pdf" in that folder. The word "direct" in the PDF tells the tests which program
    // made it.
    write_program("soffice",
                  "{ echo soffice; printf '%s\\n' \"$@\"; } >> \"$(dirname \"$0\")/calls.txt\"\n"
                  "out=''; prev=''; for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"; file=\"$a\"; done\n"
                  "name=$(basename \"$file\"); printf '%%PDF-1.4 direct' > \"$out/${name%.*}.pdf\"\n");
    // Its first argument is the export script, which is copied aside so a test can look into it,
    // and the third is the PDF to write. Exit code 3 reports the missing module and 1 an ordinary
    // failure. Without a mode, no case matches and the PDF marked "updated" is written.
    write_program("python",
                  "{ echo python; printf '%s\\n' \"$@\"; } >> \"$(dirname \"$0\")/calls.txt\"\n"
                  "cp \"$1\" \"$(dirname \"$0\")/script.py\"\n"
                  "case \"$FAKE_OFFICE\" in\n"
                  "  no-uno) exit 3 ;;\n"
                  "  hang) sleep 30 ;;\n"
                  "  fail) echo 'general input/output error' >&2; exit 1 ;;\n"
                  "esac\n"
                  "printf '%%PDF-1.4 updated' > \"$3\"\n");
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (text::path_text(dir / "bin") + ":" + old_path_).c_str(), 1);
    test::write_file(document, "документ");
  }
  ~FakeLibreOffice() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    ::unsetenv("FAKE_OFFICE");
  }

  // Adds the interpreter line and the execute permission, without which the file could not be
  // started as a program.
  void write_program(const std::string& name, const std::string& body) {
    test::write_file(dir / "bin" / name, "#!/bin/sh\n" + body);
    ::chmod((dir / "bin" / name).c_str(), 0755);
  }
  // Both programs append to one log in the order they run. With one word per line, a test can
  // search for an exact argument by putting line breaks around it.
  std::string calls() { return test::read_file(dir / "bin" / "calls.txt"); }

  test::TempDir dir;
  // Built from dir, so it must stay declared after it.
  std::filesystem::path document = dir / "Записка.docx";
  std::string old_path_;
};

// Converts twice, with the default filter and with a given one, over a target that already exists.
// The old file must be replaced, and the path returned is the target itself.
TEST_F(FakeLibreOffice, ExportsRunTheScriptWithPrivateProfilesAndLandAtTheTarget) {
  ASSERT_TRUE(libreoffice_available());
  const auto target = dir / "итог" / "Записка.pdf";
  std::filesystem::create_directories(target.parent_path());
  test::write_file(target, "старый");
  EXPECT_EQ(libreoffice_to_pdf(document, target), target);
  EXPECT_EQ(test::read_file(target), "%PDF-1.4 updated");
  EXPECT_EQ(libreoffice_to_pdf(document, target, {.convert_to = "pdf:writer_pdf_Export:{}"}), target);

  // The script gets the document, where its PDF goes, the filter and the office's own command line.
  const std::string calls = this->calls();
  EXPECT_EQ(calls.find("\nsoffice\n"), std::string::npos) << "the office is started by the script only";
  const std::string soffice = text::path_text(dir / "bin" / "soffice");
  EXPECT_NE(calls.find("\n" + text::path_text(document) + "\n"), std::string::npos);
  // The PDF is first written to a folder named "out" and reaches the target afterwards.
  EXPECT_NE(calls.find("/out/Записка.pdf\npdf\n" + soffice + "\n--headless\n-env:UserInstallation=file://"),
            std::string::npos) << calls;
  EXPECT_NE(calls.find("\npdf:writer_pdf_Export:{}\n" + soffice + "\n"), std::string::npos);
  std::vector<std::string> profiles;
  // Cuts out each profile option up to the end of its line, stepping one character on so that the
  // same hit is not found again. Two exports must give two different profiles, because LibreOffice
  // instances sharing one get in each other's way.
  for (std::size_t at = calls.find("-env:UserInstallation=file://"); at != std::string::npos;
       at = calls.find("-env:UserInstallation=file://", at + 1))
    profiles.push_back(calls.substr(at, calls.find('\n', at) - at));
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_NE(profiles[0], profiles[1]);
  // The script asks the document for its indexes, which is how a contents field can be updated
  // before the export.
  EXPECT_NE(test::read_file(dir / "bin" / "script.py").find("getDocumentIndexes"), std::string::npos);
}

// Exit code 3 from the script is not an error: the conversion is repeated with soffice alone, and
// "direct" in the result proves it. The line break before "soffice" in the search shows that
// python had been logged first.
TEST_F(FakeLibreOffice, WithoutTheUnoModuleSofficeConvertsDirectly) {
  ::setenv("FAKE_OFFICE", "no-uno", 1);
  const auto target = dir / "Записка.pdf";
  EXPECT_EQ(libreoffice_to_pdf(document, target), target);
  EXPECT_EQ(test::read_file(target), "%PDF-1.4 direct");
  const std::string calls = this->calls();
  EXPECT_NE(calls.find("\nsoffice\n--headless\n-env:UserInstallation=file://"), std::string::npos) << calls;
  EXPECT_NE(calls.find("\n--convert-to\npdf\n--outdir\n"), std::string::npos);
  EXPECT_NE(calls.find(text::path_text(document) + "\n"), std::string::npos);
}

// Any other failure must not fall back to soffice. Exit code 1 becomes an exception that carries
// the code and what the program wrote to its error output.
TEST_F(FakeLibreOffice, FailuresAndTimeOutsAreErrors) {
  const auto target = dir / "Записка.pdf";
  ::setenv("FAKE_OFFICE", "fail", 1);
  try {
    libreoffice_to_pdf(document, target);
    FAIL() << "a failed conversion must raise";
  } catch (const RuntimeError& e) {
    EXPECT_NE(std::string(e.what()).find("(код 1): general input/output error"), std::string::npos) << e.what();
  }
  ::setenv("FAKE_OFFICE", "hang", 1);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(libreoffice_to_pdf(document, target, {.timeout = std::chrono::seconds(1)}), TimeoutError);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // Neither the failure nor the time-out leaves a file that could be taken for a result.
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_THROW(libreoffice_to_pdf(dir / "нет.docx", target), FileNotFoundError);
}

// "842x1191" per page (points, rounded) as pdfinfo reports them.
std::vector<std::string> page_sizes(const std::filesystem::path& pdf) {
  // The page range makes pdfinfo print a size line for each page instead of one for the document;
  // pages after the 99th are not listed. If the program gives no output the list is empty, and the
  // comparison in the test fails.
  const auto info = test::program_output({"pdfinfo", "-f", "1", "-l", "99", text::path_text(pdf)}, std::chrono::seconds(30));
  std::vector<std::string> sizes;
  if (!info) return sizes;
  for (std::size_t at = info->find("\nPage"); at != std::string::npos; at = info->find("\nPage", at + 1)) {
    const std::size_t size = info->find(" size:", at);
    // "Pages: 2" also begins with the searched text, but has no size on its own line. A size found
    // beyond the end of the line belongs to a later page and is passed over.
    if (size == std::string::npos || size > info->find('\n', at + 1)) continue;
    double width = 0, height = 0;
    // Skips the six characters of " size:". Both numbers must be read for the page to count;
    // rounding turns A4's 595.28 by 841.89 points into "595x842".
    if (std::sscanf(info->c_str() + size + 6, " %lf x %lf", &width, &height) == 2)
      sizes.push_back(std::to_string(std::lround(width)) + "x" + std::to_string(std::lround(height)));
  }
  return sizes;
}

// One LibreOffice run (about 5 s).
TEST(ExcelInsertInPdf, EachSheetOnOnePageOfItsEstimatedFormat) {
  // The test needs the real programs, so it is skipped, not failed, on a machine without them.
  if (!libreoffice_available() || !test::find_program("pdfinfo")) GTEST_SKIP() << "LibreOffice or pdfinfo missing";
  test::TempDir dir;
  const auto book = dir / "Отчет.xlsx";
  {
    auto wb = xlsx::Workbook::create();
    auto& tall = wb.add_sheet("Длинный");  // 70 rows, 3 columns: A3 portrait
    for (std::uint32_t r = 1; r <= 70; ++r)
      for (std::uint32_t c = 1; c <= 3; ++c) tall.set_value(r, c, static_cast<std::int64_t>(r * c));
    auto& wide = wb.add_sheet("Широкий");  // 5 rows, 8 columns: A4 landscape
    for (std::uint32_t r = 1; r <= 5; ++r)
      for (std::uint32_t c = 1; c <= 8; ++c) wide.set_value(r, c, std::string("ячейка ") + std::to_string(r * c));
    wb.save(book);
  }
  const std::string before = test::read_file(book);
  const auto pdf = excel_insert_in_pdf(book, dir / "pdf");
  EXPECT_EQ(pdf, dir / "pdf" / "Отчет.pdf");
  // One page per sheet, in sheet order: 70 rows are past the limit of 60 and give A3 portrait,
  // while the small sheet gives A4 landscape. More pages than sheets would mean that the fit to
  // one page was lost.
  EXPECT_EQ(page_sizes(pdf), (std::vector<std::string>{"842x1191", "842x595"}));
  // The page set-up needed for the export must not end up in the user's workbook.
  EXPECT_EQ(test::read_file(book), before);

  try {
    excel_insert_in_pdf(dir / "нет.xlsx");
    FAIL() << "a missing workbook must raise";
  } catch (const FileNotFoundError& e) {
    // The message contains the full path as it was passed in, so the whole text is compared.
    EXPECT_EQ(std::string(e.what()), "Файл " + text::path_text(dir / "нет.xlsx") + " не найден.");
  }
}

}  // namespace
}  // namespace velto
