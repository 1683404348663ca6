// Random inputs for the workbook reader: a deterministic driver that runs for a few seconds with the
// normal compiler, over the workbook_seeds of the libFuzzer target (tests/fuzz) and a workbook written here.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "fuzz/workbook_fuzz_body.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

using Clock = std::chrono::steady_clock;

// Pieces that make near-valid sheet markup more likely than random bytes alone.
const std::vector<std::string> kPieces = {
    "<row>", "</row>", "<row r=\"1048576\">", "<row r=\"0\">", "<c>", "<c/>", "</c>", "<c r=\"XFD1\">",
    "<c r=\"ZZZZZZZZ1\">", "<c r=\"A1\" t=\"s\">", " t=\"s\"", " t=\"inlineStr\"", " t=\"d\"", " t=\"b\"", " t=\"e\"",
    " s=\"4294967295\"", "<v>", "</v>", "<v>1e999</v>", "<v>-0</v>", "<v>99999999999999999999</v>", "<f t=\"shared\" si=\"0\"/>",
    "<is><t>", "</t></is>", "<col min=\"0\" max=\"4294967295\"/>", "<mergeCell ref=\"A1:XFD1048576\"/>",
    "<pane ySplit=\"-1e308\" state=\"frozen\"/>", "priority=\"99999999999\"", "&amp;", "&#0;", "&#x110000;", "_x0000_",
    "<![CDATA[", "]]>", "<!--", "-->", "<?pi?>", "\"", "<", ">", "/>", "\xff", "\xd0", "Узел"};

// Reads the whole of each entry in the corpus directory. A missing directory throws here, while an
// empty one gives an empty list, which the test refuses before it goes on.
std::vector<std::string> workbook_seeds() {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(velto::test::source_root() / "tests/fuzz/corpus/workbook"))
    out.push_back(velto::test::read_file(entry.path()));
  return out;
}

// Applies one to eight random edits, each at a random place in the text as the edits before left
// it. With keep_head the first two bytes, the "PK" that a ZIP file starts with, stay out of reach
// of the edits, since positions are drawn from 2 upwards.
std::string mutated(std::string text, std::mt19937& random, bool keep_head) {
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<int> count(1, 8);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  // Drawn as int and cast later, because the standard does not allow a character type for this
  // distribution.
  std::uniform_int_distribution<int> byte(0, 255);
  const std::size_t head = keep_head ? 2 : 0;
  // An edit can leave nothing beyond the head, for instance a cut at i == head. The size test then
  // ends the loop, as a range from head to size - 1 would be invalid.
  for (int n = count(random); n > 0 && text.size() > head; --n) {
    std::uniform_int_distribution<std::size_t> at(head, text.size() - 1);
    const std::size_t i = at(random);
    switch (kind(random)) {
      case 0: text[i] = static_cast<char>(byte(random)); break;
      case 1: text.insert(i, kPieces[piece(random)]); break;
      case 2: text.erase(i, std::min<std::size_t>(text.size() - i, 1 + byte(random) % 32)); break;
      case 3: text.resize(i); break;
      case 4: {  // a stretch repeated, as crafted files repeat elements
        // One to 64 bytes, copied out first because the text moves with each insertion. Up to 49
        // copies follow, so one edit adds at most 64 * 49 = 3136 bytes.
        const std::string stretch = text.substr(i, 1 + byte(random) % 64);
        for (int k = byte(random) % 50; k > 0; --k) text.insert(i, stretch);
        break;
      }
      default: text.insert(i, 1, static_cast<char>(byte(random))); break;
    }
  }
  return text;
}

// A workbook with the features the reader handles, as ZIP bytes.
std::string feature_workbook(const std::filesystem::path& dir) {
  auto wb = Workbook::create();
  auto& ws = wb.add_sheet("Лист1");
  // Row 1 holds the titles К1 to К3 that the table below needs, and rows 2 to 4 hold numbers, such
  // as 1.5 * 2 * 2 = 6 in B2.
  for (std::uint32_t r = 1; r <= 4; ++r)
    for (std::uint32_t c = 1; c <= 3; ++c) ws.set_value({r, c}, r == 1 ? CellValue{std::string("К") + std::to_string(c)} : CellValue{1.5 * r * c});
  ws.set_formula({5, 1}, "SUM(A2:A4)");
  ws.merge(CellRangeRef::parse("B5:C5"));
  ws.set_column_width(2, 20.5);
  ws.freeze_panes(CellRef{2, 1});
  TableSpec table;
  table.name = "Таблица";
  table.range = CellRangeRef::parse("A1:C4");
  ws.add_table(table);
  ws.set_comment({1, 1}, "заметка");
  LineChart chart;
  chart.title = "Ток";
  chart.series = {{"К2", CellRangeRef::parse("B2:B4")}};
  ws.add_line_chart(chart);
  wb.save(dir / "seed.xlsx");
  return velto::test::read_file(dir / "seed.xlsx");
}

TEST(WorkbookFuzz, CraftedSheetsAndFilesEndInErrorsNotCrashes) {
  velto::test::TempDir dir;
  const auto sheets = workbook_seeds();
  ASSERT_FALSE(sheets.empty());
  const std::string file = feature_workbook(dir.path());
  // The workbook_seeds themselves read.
  for (const auto& sheet : sheets) {
    velto::test::write_file(dir / "seed-sheet.xlsx", fuzz::workbook_around_sheet(sheet));
    try {
      fuzz::read_whole_workbook(dir / "seed-sheet.xlsx", dir / "saved.xlsx");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << sheet;
    }
  }
  // A fixed seed gives the same sequence of draws in each run, so a failure can be sought again.
  std::mt19937 random(20261216);
  // The upper bound is inclusive: the value sheets.size() is one past the last seed and stands for
  // the ZIP file of feature_workbook.
  std::uniform_int_distribution<std::size_t> pick(0, sheets.size());
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  int done = 0;
  // Stops at three seconds or 20000 inputs, whichever comes first.
  for (; Clock::now() < deadline && done < 20000; ++done) {
    const std::size_t i = pick(random);
    const std::string input = i == sheets.size() ? mutated(file, random, true) : mutated(sheets[i], random, false);
    fuzz::fuzz_workbook(input, dir.path());
  }
  // Guards against a run that hardly tested anything, for example because single inputs take very
  // long to read.
  EXPECT_GT(done, 20);
}

}  // namespace
}  // namespace velto::xlsx
