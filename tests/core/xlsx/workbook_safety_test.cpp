// Reading workbooks from outside: size limits against ZIP bombs, no entity expansion, clear errors for
// files that are not workbooks.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/xlsx_error.h"
#include "package_check.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

// Always writes to small.xlsx in the given directory, so a second call replaces a file that a test
// has altered since.
std::filesystem::path small_workbook(const velto::test::TempDir& dir) {
  auto wb = Workbook::create();
  wb.add_sheet("Лист1").set_value({1, 1}, std::string("текст"));
  const auto path = dir / "small.xlsx";
  wb.save(path);
  return path;
}

TEST(WorkbookSafety, OversizedPartIsRefusedBeforeItIsInflated) {
  velto::test::TempDir dir;
  const auto path = small_workbook(dir);
  // 12 MiB of blanks compress to a few dozen kilobytes: a ZIP bomb in miniature.
  std::string sheet = test::read_parts(path).at("xl/worksheets/sheet1.xml");
  // Blanks between elements do not change the meaning of the sheet, so the part stays well formed
  // and only its size, now over 12 MiB, can be the cause of a refusal.
  sheet.insert(sheet.find("<sheetData>"), std::string(12u << 20, ' '));
  test::rewrite_zip(path, {{"xl/worksheets/sheet1.xml", sheet}});
  ASSERT_LT(std::filesystem::file_size(path), 1u << 20);

  OpenOptions limited;
  limited.limits.max_part_bytes = 2u << 20;
  // Opening stands outside the EXPECT_THROW on purpose: it succeeds under the 2 MiB limit, and the
  // error comes when the sheet's part is first needed.
  auto wb = Workbook::open(path, limited);
  EXPECT_THROW(wb.sheet("Лист1").value({1, 1}), SizeLimitError);

  OpenOptions total;
  total.limits.max_total_bytes = 1u << 20;
  // Here the opening is inside the check, so the total limit may be hit at either step.
  EXPECT_THROW(Workbook::open(path, total).sheet("Лист1").value({1, 1}), SizeLimitError);

  // Within the default limits the same file reads.
  EXPECT_EQ(Workbook::open(path).sheet("Лист1").value({1, 1}), CellValue{std::string("текст")});
}

TEST(WorkbookSafety, EntitiesOfADocumentTypeAreNeverExpanded) {
  velto::test::TempDir dir;
  const auto path = small_workbook(dir);
  const std::string doctype =
      "<!DOCTYPE sst [<!ENTITY xxe SYSTEM \"file:///etc/passwd\"><!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>";
  auto parts = test::read_parts(path);
  std::string strings = parts.at("xl/sharedStrings.xml");
  // A document type has to come after the XML declaration and before the root element.
  strings.insert(strings.find("<sst"), doctype);
  strings.replace(strings.find("текст"), std::string("текст").size(), "&xxe;&lol2;");
  std::string styles = parts.at("xl/styles.xml");
  styles.insert(styles.find("<styleSheet"), "<!DOCTYPE styleSheet [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>");
  test::rewrite_zip(path, {{"xl/sharedStrings.xml", strings}, {"xl/styles.xml", styles}});

  auto wb = Workbook::open(path);
  const auto value = wb.sheet("Лист1").value({1, 1});
  // The references come back as written. Expansion would have put file content in place of the
  // first and thirty characters, ten times "lol", in place of the second.
  EXPECT_EQ(value, CellValue{std::string("&xxe;&lol2;")});
  // The styles part with a document type is still read to the end, not dropped: its font name
  // arrives.
  EXPECT_EQ(wb.sheet("Лист1").style({1, 1}).font.name, "Calibri");
}

TEST(WorkbookSafety, FilesThatAreNotWorkbooksGiveFormatErrors) {
  velto::test::TempDir dir;
  velto::test::write_file(dir / "text.xlsx", "просто текст");
  EXPECT_THROW(Workbook::open(dir / "text.xlsx"), FormatError);
  EXPECT_THROW(Workbook::open(dir / "missing.xlsx"), FileNotFoundError);

  const auto path = small_workbook(dir);
  const auto bytes = velto::test::read_file(path);
  // A ZIP file keeps its central directory at the end, so the first half alone has lost the list
  // of its parts.
  velto::test::write_file(dir / "truncated.xlsx", bytes.substr(0, bytes.size() / 2));
  EXPECT_THROW(Workbook::open(dir / "truncated.xlsx"), FormatError);

  test::rewrite_zip(path, {{"xl/workbook.xml", std::nullopt}});
  EXPECT_THROW(Workbook::open(path), FormatError);

  // Same path as above, written afresh because the workbook part was just taken out of it.
  const auto broken = small_workbook(dir);
  test::rewrite_zip(broken, {{"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v></sheetData>"}});
  EXPECT_THROW(Workbook::open(broken).sheet("Лист1").value({1, 1}), FormatError);
}

}  // namespace
}  // namespace velto::xlsx
