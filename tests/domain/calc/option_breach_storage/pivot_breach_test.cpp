/*
 * Checks which fields, captions and colour rules the pivot layouts choose for a breach table. A
 * test hands get_task a table name, a column list, an optional type of situation, a small
 * DataTable, the pivot method and the settings, then compares the returned task; no workbook is
 * written. The column list and the data are separate inputs: the list decides which fields exist,
 * while the data decides which tag columns are filled. The last test reaches a layout through the
 * manager, by table name.
 */
#include "domain/calc/option_breach_storage/pivot_breach.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace velto {
namespace {

using Fields = std::vector<std::string>;

// Columns that most tests share; a test appends the measure columns of its own table. Row, column
// and number fields are picked from this list, so removing a name here changes the expected tasks.
const Fields kCommon = {"s_key", "Контролируемые элементы", "АО", "Ремонт", "Ремонт 2", "Наименование СРС", "Год", "РБУ",
                        "Имя файла", "Кол. откл. эл.", "last_action", "Контроль ДТН", "Темп.(°C)", "Номер СРС",
                        "Номер рисунка"};

// The base is taken by value, so kCommon itself stays unchanged between tests.
Fields with(Fields base, const Fields& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Builds a table of one row; the values must stand in the same order as the column names.
DataTable table_of(const Fields& columns, const Row& row) {
  std::vector<ColumnKey> keys(columns.begin(), columns.end());
  return DataTable::from_rows(keys, Rows{row});
}

// Keeps the order of data_fields, so comparing captions also checks their order.
Fields captions(const PivotTaskConfig& task) {
  Fields out;
  for (const auto& [source, caption] : task.data_fields) out.push_back(caption);
  return out;
}

const BreachPivotSettings kDefaults{};

TEST(PivotBreach, RowFieldsFollowTheTypeOfSituation) {
  const Fields columns = with(kCommon, {"i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av"});
  // The data needs no more than s_key here, because the row fields are chosen from the column list
  // and the type.
  const DataTable data = table_of({"s_key"}, {Value(std::int64_t{1})});
  // Each letter of the type adds its own row field: "О" brings АО, one "Р" brings Ремонт, a second
  // one Ремонт 2. Without a type the result is the full set, the same as for "РРО".
  const std::vector<std::pair<std::optional<std::string>, Fields>> cases = {
      {"НР", {"s_key", "Контролируемые элементы"}},
      {"О", {"s_key", "Контролируемые элементы", "АО"}},
      {"Р", {"s_key", "Контролируемые элементы", "Ремонт"}},
      {"РО", {"s_key", "Контролируемые элементы", "АО", "Ремонт"}},
      {"РР", {"s_key", "Контролируемые элементы", "Ремонт", "Ремонт 2"}},
      {"РРО", {"s_key", "Контролируемые элементы", "АО", "Ремонт", "Ремонт 2"}},
      {std::nullopt, {"s_key", "Контролируемые элементы", "АО", "Ремонт", "Ремонт 2"}},
  };
  for (const auto& [type, rows] : cases) {
    const auto task = PivotI().get_task("HIGH_I", columns, type, data, PivotMethod::EXCEL, kDefaults);
    EXPECT_EQ(task.row_fields, rows) << type.value_or("none");
    EXPECT_EQ(task.sheet_name, "Сводная_HIGH_I");
    EXPECT_EQ(task.pivot_name, "pt_HIGH_I");
  }
}

TEST(PivotBreach, DisturbanceHidesLongTermValuesAndRenumbersTheColourScale) {
  const Fields columns = with(kCommon, {"i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av"});
  const DataTable data = table_of({"s_key"}, {Value(std::int64_t{1})});

  const auto native = PivotI().get_task("HIGH_I", columns, "О", data, PivotMethod::EXCEL, kDefaults);
  // Type "О" drops the two ДДТН fields, so three of the five measures remain.
  EXPECT_EQ(captions(native), (Fields{"Iрасч.,A", "АДТН, А", "Iзагр. адтн,%"}));
  // Stops the test when the optional is empty, since the lines below dereference it.
  ASSERT_TRUE(native.conditional_formatting);
  EXPECT_EQ(native.conditional_formatting->field_values, Fields{"Iзагр. адтн,%"});
  EXPECT_EQ(native.conditional_formatting->colors, Fields{"C2185B"});
  // The numbers are positions among the data fields, counted from 1. With all five fields the
  // scales sit at 3 and 5; without the ДДТН pair the last one moves from 5 to 3. An old number
  // would point past the end of the list.
  EXPECT_EQ(native.conditional_formatting->num_field, std::vector<int>{3});

  const auto frame = PivotI().get_task("HIGH_I", columns, "О", data, PivotMethod::FRAME, kDefaults);
  // The static pivot appends the two number columns after the measures, so the positions of the
  // measures stay the same.
  EXPECT_EQ(captions(frame), (Fields{"Iрасч.,A", "АДТН, А", "Iзагр. адтн,%", "Номер СРС", "Номер рисунка"}));

  const auto normal = PivotI().get_task("HIGH_I", columns, "НР", data, PivotMethod::EXCEL, kDefaults);
  EXPECT_EQ(normal.conditional_formatting->num_field, (std::vector<int>{3, 5}));
  EXPECT_DOUBLE_EQ(normal.conditional_formatting->threshold_value, 100);

  BreachPivotSettings shown = kDefaults;
  shown.show_ddtn_for_disable_types = true;
  // With the setting on, type "О" keeps all five measures.
  EXPECT_EQ(PivotI().get_task("HIGH_I", columns, "О", data, PivotMethod::EXCEL, shown).data_fields.size(), 5u);
}

TEST(PivotBreach, NotModeledShowsTheSituationNumberOnlyInTheStaticPivot) {
  const Fields columns = with(kCommon, {"NOT_MODELED"});
  const DataTable data = table_of({"NOT_MODELED"}, {Value(std::int64_t{1})});
  const auto frame = PivotNotModeled().get_task("NOT_MODELED", columns, "НР", data, PivotMethod::FRAME, kDefaults);
  EXPECT_EQ(captions(frame), Fields{"Номер СРС"});
  EXPECT_EQ(frame.row_fields, Fields{"Наименование СРС"});
  EXPECT_EQ(frame.pivot_start_column, 1);
  EXPECT_FALSE(frame.conditional_formatting);
  const auto native = PivotNotModeled().get_task("NOT_MODELED", columns, "НР", data, PivotMethod::EXCEL, kDefaults);
  EXPECT_EQ(captions(native), Fields{"Режим не моделируется"});
}

TEST(PivotBreach, OnlyFilledTagColumnsBecomePivotColumns) {
  const Fields columns = with(kCommon, {"vras", "umax", "otv_max", "umax_av", "otv_max_av", "Тег сезон", "Теги прочие"});
  // Three states of a tag column: a real value, a lone dash between spaces, which counts as empty,
  // and a null in a column that the list does not name. Only the first becomes a pivot column.
  const DataTable data =
      table_of({"Тег сезон", "Теги прочие", "Тег вне"}, {Value(std::string("зима")), Value(std::string(" - ")), Value()});
  const auto task = PivotHighU().get_task("HIGH_U", columns, "НР", data, PivotMethod::EXCEL, kDefaults);
  EXPECT_EQ(task.column_fields, (Fields{"Год", "РБУ", "Тег сезон"}));
}

TEST(PivotBreach, AGroupWithoutAnyFieldNamesTableGroupAndColumns) {
  const Fields columns = {"s_key", "Год", "Имя файла", "psech"};
  const DataTable data = table_of({"s_key"}, {Value(std::int64_t{1})});
  try {
    // The list passed here leaves out s_key although the data holds it, and the message still
    // reports it missing: the check goes by the column list.
    PivotHighSection().get_task("HIGH_SECTION", {"Год", "Имя файла", "psech"}, std::nullopt, data, PivotMethod::EXCEL,
                                kDefaults);
    // Reached only when nothing was thrown; it fails the test instead of letting it pass
    // unnoticed.
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(),
                 "Не удалось создать сводную таблицу HIGH_SECTION: отсутствуют обязательные поля для строк. "
                 "Отсутствующие поля: ['s_key', 'Контролируемые элементы', 'АО', 'Ремонт', 'Ремонт 2']. "
                 "Доступные колонки: ['Год', 'Имя файла', 'psech']... Тип СРС: не указан");
  }
  try {
    // s_key is in the list, so the row group is satisfied and the check goes on to the data group,
    // where none of the six measures is found.
    PivotS().get_task("HIGH_S", columns, "Р", data, PivotMethod::EXCEL, kDefaults);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_NE(std::string(e.what()).find("для данных. Отсутствующие поля: ['s', 's_nom', 's_ddn', 's_zag', 's_adn', "
                                         "'s_zag_av']"),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("Тип СРС: Р"), std::string::npos);
  }
}

TEST(PivotBreach, ManagerFindsTheLayoutByTableName) {
  const ManagerPivotBreach manager;
  const Fields columns = with(kCommon, {"psech", "pmax", "dP"});
  const DataTable data = table_of({"s_key"}, {Value(std::int64_t{1})});
  const auto task = manager.create_task_for_pivot_tables("HIGH_SECTION", columns, "НР", data, PivotMethod::EXCEL);
  EXPECT_EQ(captions(task), (Fields{"P, МВт", "МДП, МВт", "dP, МВт"}));
  // A table name without a pivot layout throws instead of returning an empty one.
  EXPECT_THROW(manager.get("Save_i"), ValueError);
}

}  // namespace
}  // namespace velto
