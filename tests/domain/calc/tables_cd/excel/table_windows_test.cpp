// A table of controlled elements larger than a window of rows, stored in parts, is written a window at a
// time from the work database: its workbook reads back as the same table written whole, and a table too
// large to hold keeps the same normal-scheme rows.

#include <gtest/gtest.h>

#include <set>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/tables_cd/excel/table_kinds.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/wide_table_parts.h"
#include "support/tables_cd_fixture.h"

namespace velto::tables_cd {
namespace {

// The tests fill the work database with a generated table of currents and check how it is loaded
// and written. SetUp stores the table; one TableWindowsI loads it and saves the workbook, a second
// one writes the same situation types whole, and the two results are compared cell by cell. The
// last test loads the table with no room to hold it and checks what is still known about it. The
// window size and the holding limit live in the table object, so the limit has to be changed
// before the load.
constexpr std::size_t kElements = 1200;  // two stored parts
constexpr std::size_t kOutages = 300;    // four windows of the outage sheet, split inside situations
constexpr std::size_t kRepairs = 40;

// CD_I_1: names, ДДТН, АДТН, groupid (the first two branches parallel), the normal scheme, outages
// with two rows, repairs with three.
void table_windows_store() {
  // The four label columns come first, then one column per element keyed "0,1,0", "1,2,0" and so
  // on, so no two keys are equal.
  std::vector<ColumnKey> keys{"Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров"};
  for (std::size_t e = 0; e < kElements; ++e) keys.emplace_back(std::to_string(e) + "," + std::to_string(e + 1) + ",0");
  Rows rows;
  // The last argument is called with each element index, which gives every row 4 + 1200 cells in
  // the order of the keys.
  auto row = [&](std::string type, std::string name, std::string number, std::string parameter, auto value) {
    Row cells{Value(type), Value(name), Value(number), Value(parameter)};
    for (std::size_t e = 0; e < kElements; ++e) cells.push_back(value(e));
    rows.push_back(std::move(cells));
  };
  // Elements 0 and 1 share the name «Л-0», both limits and group 5. They must agree in these rows
  // to pass as one parallel pair; the groupid 0 of the others leaves them ungrouped.
  row("-", "-", "-", "Контролируемые элементы", [](std::size_t e) { return Value(std::string("Л-") + std::to_string(e < 2 ? 0 : e)); });
  row("-", "-", "-", "ДДТН, А", [](std::size_t e) { return Value(e < 2 ? 600.0 : 400.0 + e % 7); });
  row("-", "-", "-", "АДТН, А", [](std::size_t e) { return Value(e < 2 ? 700.0 : 500.0 + e % 7); });
  row("-", "-", "-", "groupid", [](std::size_t e) { return Value(e < 2 ? 5.0 : 0.0); });
  // Values depend on the situation and the element, so a shifted row or column shows up in the
  // comparison. For s = 1 and e = 100 the current is (37 + 1100) % 800 = 337.
  const auto current = [](std::size_t s) { return [s](std::size_t e) { return Value(static_cast<double>((s * 37 + e * 11) % 800)); }; };
  // A loading is a fifth of the same number, 67.4 in that example, and runs from 0 to 159.8, so
  // cells fall on both sides of 100 %.
  const auto loading = [](std::size_t s) { return [s](std::size_t e) { return Value(static_cast<double>((s * 37 + e * 11) % 800) / 5.0); }; };
  row("НР", "Нормальная схема сети.", "1.1.1", "Iрасч.,A", current(0));
  row("НР", "Нормальная схема сети.", "1.1.1", "Iзагр. ддтн,%", loading(0));
  for (std::size_t s = 1; s <= kOutages; ++s) {
    const std::string name = "АО Л-" + std::to_string(s) + ".", number = "1.2." + std::to_string(s);
    row("О", name, number, "Iрасч.,A", current(s));
    row("О", name, number, "Iзагр. адтн,%", loading(s));
  }
  for (std::size_t s = 1; s <= kRepairs; ++s) {
    const std::string name = "Ремонт Л-" + std::to_string(s) + ".", number = "1.3." + std::to_string(s);
    // The offsets 1000 and 2000 keep the two loading rows of a repair apart: for s = 1 and e = 0
    // they give 237 / 5 = 47.4 and 437 / 5 = 87.4.
    row("Р", name, number, "Iрасч.,A", current(s + 1000));
    row("Р", name, number, "Iзагр. ддтн,%", loading(s + 1000));
    row("Р", name, number, "Iзагр. адтн,%", loading(s + 2000));
  }
  const std::vector<std::string> labels{"Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров"};
  wide_table_parts::write("CD_I_1", stored_to_indexed(DataTable::from_rows(keys, rows)), labels, true);
}

// A current table that can also write a sheet whole, and hold nothing of a stored table.
class TableWindowsI final : public TableI {
 public:
  // 167 rows a window: windows end inside situations.
  TableWindowsI() : TableI("2026 зима.rg2", 1, "CD_I_1", "Зимний максимум 2026 г.") { window_cells_ = 201'100; }
  // Needs get_and_process_data first, because it dereferences the loaded data.
  void write_whole(const std::filesystem::path& path, const std::string& type, const std::string& caption) {
    // The part is cut from a copy, so the loaded table stays complete for the next type.
    SheetPart part = part_of_type(DataTable(*data), type);
    part.longest_situation_name = longest_situation_name();
    // The caller passes the caption read from the streamed sheet, which gives both sheets the same
    // heading.
    name_table = caption;
    auto book = xlsx::Workbook::create();
    _table_to_xl(book, part, "Лист");
    book.save(path);
  }
  // Must be called before get_and_process_data; with a limit of zero cells the stored table counts
  // as too large.
  void hold_nothing() { held_cells_ = 0; }
};

// A set makes the comparison independent of the order in which the blocks were merged.
std::set<std::string> table_windows_merges(const xlsx::Worksheet& ws) {
  std::set<std::string> blocks;
  for (const auto& block : ws.merged_ranges()) blocks.insert(block.to_string());
  return blocks;
}

// The sizes are compared first, so the loops over the whole sheet cover the streamed one too. A
// failed ASSERT leaves this function at the first difference, which avoids a message for each of
// several hundred thousand cells, and the caller goes on to the next sheet.
void table_windows_expect_same(const xlsx::Worksheet& streamed, const xlsx::Worksheet& whole) {
  ASSERT_EQ(streamed.max_row(), whole.max_row());
  ASSERT_EQ(streamed.max_col(), whole.max_col());
  for (std::uint32_t r = 1; r <= whole.max_row(); ++r) {
    ASSERT_EQ(streamed.row_height(r), whole.row_height(r)) << r;
    for (std::uint32_t c = 1; c <= whole.max_col(); ++c) {
      ASSERT_EQ(streamed.value(r, c), whole.value(r, c)) << r << ", " << c;
      const xlsx::Style a = streamed.style({r, c}), b = whole.style({r, c});
      ASSERT_EQ(a.font.name, b.font.name) << r << ", " << c;
      ASSERT_EQ(a.font.bold, b.font.bold) << r << ", " << c;
      ASSERT_EQ(a.fill.pattern, b.fill.pattern) << r << ", " << c;
      ASSERT_EQ(a.border.bottom.style, b.border.bottom.style) << r << ", " << c;
      ASSERT_EQ(a.alignment.horizontal, b.alignment.horizontal) << r << ", " << c;
      ASSERT_EQ(a.alignment.text_rotation, b.alignment.text_rotation) << r << ", " << c;
    }
  }
  for (std::uint32_t c = 1; c <= whole.max_col(); ++c) ASSERT_EQ(streamed.column_width(c), whole.column_width(c)) << c;
  EXPECT_EQ(table_windows_merges(streamed), table_windows_merges(whole));
  EXPECT_EQ(streamed.frozen_panes(), whole.frozen_panes());
  const auto scales = streamed.color_scales(), expected = whole.color_scales();
  // Equal sizes are required before both lists are read by the same index.
  ASSERT_EQ(scales.size(), expected.size());
  for (std::size_t i = 0; i < scales.size(); ++i) {
    EXPECT_EQ(scales[i].ranges, expected[i].ranges) << i;
    EXPECT_EQ(scales[i].scale.upper.rgb, expected[i].scale.upper.rgb) << i;
  }
}

// Keeps the global setting for loadings by ДДТН switched off during a test and puts the old value
// back afterwards. The table is stored after the base SetUp has run.
class TableWindowsTest : public test::TablesCdTest {
 protected:
  void SetUp() override {
    TablesCdTest::SetUp();
    saved_ddtn_ = USER.calc.show_ddtn_for_disable_types;
    USER.calc.show_ddtn_for_disable_types = false;
    table_windows_store();
  }
  void TearDown() override {
    USER.calc.show_ddtn_for_disable_types = saved_ddtn_;
    TablesCdTest::TearDown();
  }
  bool saved_ddtn_ = false;
};

TEST_F(TableWindowsTest, SheetsWrittenAWindowAtATimeReadBackAsWrittenWhole) {
  TableWindowsI table;
  table.get_and_process_data(yaml::Node::mapping());
  ASSERT_TRUE(table.data);
  ASSERT_EQ(table.data->column_count(), kElements - 1);  // the parallel pair is one column
  // A separate object writes the whole sheets, because write_whole changes the caption and must
  // not touch the table under test.
  TableWindowsI reference;
  reference.get_and_process_data(yaml::Node::mapping());
  table.save_table_to_excel(*appendix_);
  ASSERT_TRUE(table.path_xl);

  auto book = xlsx::Workbook::open(*table.path_xl);
  ASSERT_EQ(book.sheet_names(), (std::vector<std::string>{"1_1 О", "1_2 Р"}));
  for (const auto& [sheet, type] : {std::pair<std::string, std::string>{"1_1 О", "О"}, {"1_2 Р", "Р"}}) {
    SCOPED_TRACE(sheet);
    const auto path = dir_ / ("whole " + type + ".xlsx");
    reference.write_whole(path, type, xlsx::to_display_text(book.sheet(sheet).value(1, 1)));
    auto whole = xlsx::Workbook::open(path);
    table_windows_expect_same(book.sheet(sheet), whole.sheet("Лист"));
  }
  EXPECT_EQ(book.sheet("1_1 О").max_row(), 1u + 2u + 2u * kOutages);  // caption, names, АДТН (no ДДТН on outage sheets)
}

TEST_F(TableWindowsTest, ATableTooLargeToHoldKeepsItsNormalSchemeRows) {
  TableWindowsI held;
  held.get_and_process_data(yaml::Node::mapping());
  TableWindowsI large;
  // Comes before the load, where the limit takes effect.
  large.hold_nothing();
  large.get_and_process_data(yaml::Node::mapping());
  ASSERT_TRUE(large.data);
  // Of the four constant rows groupid is gone once the table is processed, which leaves 3 + 2
  // rows.
  EXPECT_EQ(large.data->row_count(), 5u);  // names, ДДТН, АДТН and the two normal-scheme rows
  // Outage rows are not among the five held rows, yet the type must still be reported, as must the
  // longest situation name below.
  EXPECT_TRUE(large.has_type("О"));
  EXPECT_FALSE(large.has_type("ДР"));
  EXPECT_EQ(large.longest_situation_name(), held.longest_situation_name());
  const auto nr = large.get_data_nr(), expected = held.get_data_nr();
  // Both results must be present before they are dereferenced.
  ASSERT_TRUE(nr && expected);
  EXPECT_EQ(*nr, *expected);
}

}  // namespace
}  // namespace velto::tables_cd
