// The binding's reading of a row (filters, voltage step, lookup key) and its use of the match cache,
// on candidate tables built by hand.

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "domain/tkz/equipment_bind/bind_rules.h"
#include "domain/tkz/equipment_bind/equipment_bind_rm.h"

namespace velto::tkz {
namespace {

using Numbers = std::optional<std::vector<std::int64_t>>;
using Reals = std::optional<std::vector<double>>;

// The binding is tested from its smallest parts upwards, without a workbook or a model. First come
// the filters that turn district and voltage cells into lists of numbers, then the voltage settled
// for a row, then bind_sheet_rows, which uses both against a small candidate table. The cache is
// owned by the caller and passed to each call, so one test can fill it with the first sheet and
// alter it before the second.
TEST(EquipmentBindFilters, DistrictAndVoltageCells) {
  // An empty optional means no filtering by district. One bad part discards the whole list: "1,x"
  // does not become {1}. Zero stands for no district, and 1.5 is not a whole number.
  const std::vector<std::pair<Value, Numbers>> districts{
      {Value("1,2"), std::vector<std::int64_t>{1, 2}}, {Value(std::int64_t{3}), std::vector<std::int64_t>{3}},
      {Value(3.0), std::vector<std::int64_t>{3}},     {Value("0"), std::nullopt},
      {Value(std::int64_t{0}), std::nullopt},        {Value(""), std::nullopt},
      {Value(), std::nullopt},                       {Value("x"), std::nullopt},
      {Value("1,x"), std::nullopt},                  {Value(1.5), std::nullopt}};
  for (const auto& [cell, expected] : districts) EXPECT_EQ(whole_number_filter(cell), expected) << as_text(cell);

  // In text the comma separates voltages and is not a decimal sign: "6,3" means 6 and 3 kV. A
  // decimal voltage has to come as a real cell, like 10.5. A unit makes the text unusable as a
  // filter.
  const std::vector<std::pair<Value, Reals>> voltages{{Value("110,35"), std::vector<double>{110, 35}},
                                                      {Value("6,3"), std::vector<double>{6, 3}},
                                                      {Value("110 кВ"), std::nullopt},
                                                      {Value(10.5), std::vector<double>{10.5}},
                                                      {Value(" 220 "), std::vector<double>{220}}};
  for (const auto& [cell, expected] : voltages) EXPECT_EQ(voltage_filter(cell), expected) << as_text(cell);
}

DataTable sheet(const Rows& rows) {
  // The rows below are positional: ny, name, voltage, type, connection, district.
  return DataTable::from_rows({"ny", "name", "Uном., кВ", "Тип оборудования", "Наименование присоединения", "na"}, rows);
}

TEST(EquipmentBindFilters, VoltageStepAgreesOrLeavesTheCell) {
  // In the first row type and connection both say 110. In the second the connection "Ввод Т-1"
  // names no voltage, which counts as disagreement with the type, so the 0 stays. In the last row
  // the type says 220, but the filled cell takes precedence.
  const DataTable rows = sheet({{0, "ПС Южная", 0, "ВГТ-110", "ВЛ 110 кВ Южная", Value()},
                                {0, "ПС Южная", 0, "ВГТ-110", "Ввод Т-1", Value()},
                                {0, "ПС Южная", Value(), "ВГТ", "Ввод", Value()},
                                {0, "ПС Южная", "110 кВ", "ВГТ-220", "", Value()}});
  EXPECT_EQ(binding_voltage(rows.row(0)), Value(std::int64_t{110}));
  EXPECT_EQ(binding_voltage(rows.row(1)), Value(std::int64_t{0})) << "disagreeing answers set nothing";
  EXPECT_EQ(binding_voltage(rows.row(2)), Value()) << "no voltage anywhere clears the cell";
  EXPECT_EQ(binding_voltage(rows.row(3)), Value("110 кВ")) << "a given voltage is kept as written";
}

DataTable candidate_table() {
  // Nodes 1 and 2 share a name and differ in both voltage and district, so the tests can tell
  // which filter made the choice.
  DataTable nodes = DataTable::from_rows(
      {"ny", "dname", "uhom", "na", "npa"},
      {ColumnType::Int, ColumnType::Text, ColumnType::Float, ColumnType::Int, ColumnType::Int},
      {{1, "ПС Южная", 110.0, 1, 1}, {2, "ПС Южная", 35.0, 2, 1}, {3, "ПС Северная", 110.0, 2, 1},
       {4, "ГРЭС-2 6", 6.0, 1, 1}});
  nodes.add_column(ColumnKey(CANDIDATE_UNOM_COLUMN), nodes.column(ColumnKey("uhom")));
  return nodes;
}

std::int64_t ny_at(const DataTable& table, std::size_t row) { return as_int(table.at(row, ColumnKey("ny"))); }

TEST(EquipmentBind, RowsAreBoundByNameVoltageAndDistrict) {
  // The first row's 15 is no candidate at all, while its name and voltage would lead to node 3, so
  // keeping 15 proves that bound rows are not searched again. In the fourth row "110,35" admits
  // nodes 1 and 2, and district 2 leaves node 2.
  DataTable rows = sheet({{15, "ПС Северная", 110, "", "", Value()},
                          {0, "Южная ПС", 35, "", "", Value()},
                          {Value(), "ПС Южная", 0, "ВГТ-110", "ВЛ 110 кВ Южная", Value()},
                          {0, "ПС Южная", "110,35", "", "", "2"},
                          {0, "ПС Южная", "6,3", "", "", Value()},
                          {0, "ПС Южная", 0, "ВГТ-110", "Ввод", Value()},
                          {0, "   ", 110, "", "", Value()}});
  MatchCache cache;
  bind_sheet_rows(rows, candidate_table(), cache);
  EXPECT_EQ(ny_at(rows, 0), 15) << "a bound row stays";
  EXPECT_EQ(ny_at(rows, 1), 2) << "other word order, 35 kV";
  EXPECT_EQ(ny_at(rows, 2), 1) << "voltage found in the type and connection";
  // The voltage worked out from type and connection is also written back over the 0 in the sheet.
  EXPECT_EQ(as_int(rows.at(2, ColumnKey("Uном., кВ"))), 110);
  EXPECT_EQ(ny_at(rows, 3), 2) << "both classes, district 2";
  EXPECT_EQ(ny_at(rows, 4), 0) << "6 and 3 kV: no Южная there";
  EXPECT_EQ(ny_at(rows, 5), 0) << "no agreed voltage";
  EXPECT_EQ(ny_at(rows, 6), 0);
  EXPECT_EQ(as_text(rows.at(1, ColumnKey("Название узла в РМ"))), "ПС Южная");
  // Only a lower bound, because the swapped word order may cost some of the score. This column and
  // the node name column are not in the source sheet; the binding adds them.
  EXPECT_GE(as_int(rows.at(1, ColumnKey("Точность"))), 70);
  EXPECT_TRUE(is_empty(rows.at(0, ColumnKey("Точность"))));
}

TEST(EquipmentBind, TheCacheAnswersEqualKeysOnceAcrossSheets) {
  DataTable first = sheet({{0, "ПС Северная", 110, "", "", Value()}, {0, "ПС Северная", 110, "", "", Value()}});
  MatchCache cache;
  bind_sheet_rows(first, candidate_table(), cache);
  // Two equal rows share one key and therefore one entry.
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(ny_at(first, 1), 3);

  // A cached result wins over the search: another node, and a cached "nothing found".
  DataTable second = sheet({{0, "ПС Северная", 110, "", "", Value()}, {0, "ГРЭС-2 6", 6, "", "", Value()}});
  // begin() is the entry for "ПС Северная", since the size was just checked to be 1. Node 99 is
  // not a candidate, so it can reach the row only from the cache.
  cache.begin()->second = FoundNode{99, "Узел из кэша", 110, 85.7};
  // The key has to be built from the row together with its settled voltage, or the entry would not
  // be hit. An empty optional is a remembered failure: it blocks the search although node 4 has
  // this very name and voltage.
  cache[lookup_key(second.row(1), binding_voltage(second.row(1)))] = std::nullopt;
  bind_sheet_rows(second, candidate_table(), cache);
  EXPECT_EQ(ny_at(second, 0), 99);
  // 85.7 is truncated; rounding would give 86.
  EXPECT_EQ(as_int(second.at(0, ColumnKey("Точность"))), 85) << "the score cut to a whole number";
  EXPECT_EQ(ny_at(second, 1), 0);
}

TEST(EquipmentBind, OutputNamesAreFreeNamesBesideTheSource) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto expected = dir / text::to_path("Оборудование  привязка к РМ.xlsx");
  const std::string source = text::path_text(dir / text::to_path("Оборудование.xlsx"));
  // The temporary folder is shared, so a file left there under this name is removed first to keep
  // the expected name free.
  std::filesystem::remove(expected);
  // A blank output name counts as none given, and the name is then derived from the source, in the
  // same folder.
  EXPECT_EQ(bound_workbook_path(source, "  "), expected);
  EXPECT_EQ(bound_workbook_path(source, " " + text::path_text(dir / "x.xlsx") + " "), dir / "x.xlsx");
}

}  // namespace
}  // namespace velto::tkz
