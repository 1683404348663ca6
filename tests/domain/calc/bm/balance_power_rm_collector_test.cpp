/*
 * Checks how stored model rows fold into one sheet with a line per group and a column per year.
 * Rows that share code, temperature and tags form one line, and their year decides which column
 * takes the power. balance_table() turns short row literals into the table that the fold reads.
 */
#include "domain/calc/bm/balance_power_rm_collector.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

struct ModelRow {
  const char* rbu;
  const char* code;
  const char* temperature;
  const char* tags;
  const char* year;
  double power;
};

DataTable balance_table(const std::vector<ModelRow>& models) {
  Rows rows;
  std::int64_t id = 0;
  // Cells go in the order of the titles listed below, so a change to one list needs the same
  // change in the other. Ids count from 1 in the order of the literals.
  for (const ModelRow& m : models)
    rows.push_back({Value{++id}, Value{std::string(m.rbu)}, Value{std::string(m.code)}, Value{std::string(m.temperature)},
                    Value{std::string(m.tags)}, Value{std::string(m.year)}, Value{std::string("РМ")}, Value{m.power},
                    Value{std::string("Район")}});
  std::vector<ColumnKey> keys;
  for (const char* title : {"rm_id", "РБУ", "Код РБУ", "Темп.(°C)", "Теги", "Год", "Наименование режима",
                            "Мощность МВт", "Наименование"})
    keys.emplace_back(std::string(title));
  return DataTable::from_rows(keys, rows);
}

TEST(BmRmFold, GroupsByCodeTemperatureAndTagsWithOneColumnPerYear) {
  const auto sheet = bm::fold_balance_power_rm(balance_table({
      {"Зимний максимум нагрузки.", "1", "-25.0", "", "2030", 130},
      {"Зимний максимум нагрузки.", "1", "-25.0", "", "2026", 126},
      {"Зимний максимум нагрузки.", "1", "-25.0", "", "2026", 999},  // the first stored row wins
      {"Зимний максимум нагрузки.", "1", "-25.0", "tср; 0°C; AutoBsh", "2026", 100},
      {"", "", "", "", "2030", 5},
  }));
  ASSERT_TRUE(sheet);
  // The year 2030 is stored before 2026, so this order shows that the columns are sorted.
  EXPECT_EQ(sheet->year_columns, (std::vector<std::string>{"2026 г.", "2030 г."}));
  ASSERT_EQ(sheet->rows.size(), 3u);
  // Text order of the keys: the empty code first.
  EXPECT_EQ(sheet->rows[0].label, "—");
  // The row without a code has power for 2030 only, which leaves its 2026 place empty instead of
  // zero.
  EXPECT_EQ(sheet->rows[0].values, (std::vector<bm::MaybeNumber>{std::nullopt, 5.0}));
  // The full stop that ends the stored name is dropped from the label.
  EXPECT_EQ(sheet->rows[1].label, "Зимний максимум нагрузки");
  EXPECT_EQ(sheet->rows[1].values, (std::vector<bm::MaybeNumber>{126.0, 130.0}));
  EXPECT_EQ(sheet->rows[2].label, "Зимний максимум нагрузки (tср; 0°C;AutoBsh)");
  EXPECT_EQ(sheet->rows[2].values, (std::vector<bm::MaybeNumber>{100.0, std::nullopt}));
}

TEST(BmRmFold, NoSheetWithoutRowsYearsOrColumns) {
  EXPECT_FALSE(bm::fold_balance_power_rm(balance_table({})));
  // The one row has an empty year, so there is no column to put its power in.
  EXPECT_FALSE(bm::fold_balance_power_rm(balance_table({{"Р", "1", "", "", "", 1}})));
  const DataTable no_tags = DataTable::from_rows({ColumnKey(std::string("Год")), ColumnKey(std::string("РБУ"))},
                                                 {{Value{std::string("2026")}, Value{std::string("Р")}}});
  EXPECT_FALSE(bm::fold_balance_power_rm(no_tags));
}

}  // namespace
}  // namespace velto::test
