// The equipment check workbooks over stored results of two models: the bus check, the connection check
// of the rows that failed there, the numbering and order of the sheets and the bridge file.

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "core/data/excel_write.h"
#include "core/fs/file_io.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/tkz/equipment/narrative_bridge.h"
#include "domain/tkz/equipment/tkz_equipment.h"
#include "domain/tkz/pivot_table_service.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "../tkz_fixture.h"

namespace velto::tkz {
namespace {

// SetUp stores the results of two models before each test. The equipment ratings are then derived
// from the largest three-phase current found at node 3, so the tests do not depend on literal
// current values.
class EquipmentPivots : public velto::test::WorkDbTest {
 protected:
  void SetUp() override {
    test::store_two_source_results(dir.path(), db);
    const auto [nodes, branches] = TKZDataRepository::merge_tables(*TKZDataRepository::load_calculation_results());
    // The maximum runs over the rows of all models, because a breaker is judged by its worst case.
    for (std::size_t r = 0; r < nodes.row_count(); ++r)
      if (as_int(nodes.at(r, "Номер узла")) == 3) node3_ka_ = std::max(node3_ka_, as_double(nodes.at(r, "I(3), кА")));
  }

  // Breakers at node 3: one passes at its line (fed two thirds of the bus current), one fails at both its
  // buses and its connection node, one has no place; disconnectors at the 35 kV node 4 and a missing node.
  std::string write_equipment() const {
    const auto v = [](auto x) { return Value{x}; };
    // The line carries about 0.67 of the bus current and the rest of the node 0.33, so the larger
    // share stays below 0.8 while the full bus current exceeds it. В-1 therefore fails at the
    // buses and passes at its connection.
    const double between = node3_ka_ * 0.8 * 1000;  // amperes: above the line's share, below the bus current
    const DataTable breakers = DataTable::from_rows(
        {"ny", "place", "name", "Наименование присоединения", "Тип оборудования", "Iоткл., кА"},
        {{v(std::int64_t{3}), v(std::string("3,1")), v(std::string("В-1")), v(std::string("ВЛ Альфа")),
          v(std::string("ВМТ")), v(between)},
         {v(std::int64_t{3}), v(std::string("3")), v(std::string("В-2")), v(std::string("")), v(std::string("-")),
          v(1000.0)},
         {v(std::int64_t{3}), v(std::string("")), v(std::string("В-3")), v(std::string("")), v(std::string("ВГТ")),
          v(1000.0)}});
    // No place column here, so these rows cannot be checked by connection. Node 105 has no stored
    // results.
    const DataTable disconnectors = DataTable::from_rows(
        {"ny", "name", "Вид оборудования", "Iдин., кА"},
        {{v(std::int64_t{4}), v(std::string("Р-1")), v(std::string("Разъединитель")), v(100.0)},
         {v(std::int64_t{105}), v(std::string("Р-2")), v(std::string("Разъединитель")), v(100.0)}});
    const auto path = velto::text::path_text(dir / "оборудование.xlsx");
    df_in_excel({{"Выключатели", &breakers}, {"Разъединители", &disconnectors}}, path, {.index = false});
    return path;
  }

  static std::vector<std::string> texts(const xlsx::Worksheet& ws) {
    std::vector<std::string> out;
    // Numbers and text are both turned into display text, so one search serves either. Positions
    // are lost, which is why the header tests read cells directly.
    ws.for_each_cell([&](xlsx::CellRef, const xlsx::CellValue& value) { out.push_back(xlsx::to_display_text(value)); });
    return out;
  }
  static bool holds(const std::vector<std::string>& cells, const std::string& text) {
    return std::find(cells.begin(), cells.end(), text) != cells.end();
  }

  double node3_ka_ = 0;
  // The initialiser uses dir from the base class, which is already constructed at this point.
  std::filesystem::path node_book = dir / "Проверка оборудования ТКЗ узлы.xlsx";
  std::filesystem::path vetv_book = dir / "Проверка оборудования ТКЗ ветви.xlsx";
};

TEST_F(EquipmentPivots, BusAndConnectionWorkbooksNumberedOnWithTheBridge) {
  ASSERT_GT(node3_ka_, 0);
  const TKZEquipment equipment({{write_equipment(), "*"}}, true);
  // The title is a template: the number in square brackets is the first of a running count and the
  // word in braces is replaced by the kind of equipment in the needed case. The count goes on
  // across both workbooks, 1 and 2 at the buses, 3 and 4 by connection.
  PivotTableService::create_equipment_pivots(equipment, node_book, vetv_book,
                                             std::string("Таблица Г.1.[1] – Проверка {оборудование}."),
                                             PivotMethod::FRAME, false);

  auto nodes = xlsx::Workbook::open(node_book);
  ASSERT_EQ(nodes.sheet_names(), (std::vector<std::string>{"Выключатели", "Разъединители"}));
  const auto breaker_cells = texts(nodes.sheet("Выключатели"));
  EXPECT_TRUE(holds(breaker_cells, "Таблица Г.1.1 – Проверка выключателей на шинах энергообъектов."));
  EXPECT_TRUE(holds(breaker_cells, "Наименование"));
  EXPECT_TRUE(holds(breaker_cells, "2026"));
  // The sheet gives only a breaking rating, yet thermal excess is expected as well.
  EXPECT_TRUE(holds(breaker_cells, "Превышение тока термической стойкости (3ф, 1ф), номинального тока отключения"));
  EXPECT_TRUE(nodes.sheet("Выключатели").column_hidden(1));
  const auto disconnector_cells = texts(nodes.sheet("Разъединители"));
  EXPECT_TRUE(holds(disconnector_cells, "Таблица Г.1.2 – Проверка разъединителей на шинах энергообъектов."));
  EXPECT_TRUE(holds(disconnector_cells, "-"));  // one-phase values of the 35 kV node
  EXPECT_TRUE(holds(disconnector_cells, "Та(0), c"));

  // Three header rows: the name block over rows 2 and 3, years over their data, the data columns numbered.
  const xlsx::Worksheet& breaker_sheet = nodes.sheet("Выключатели");
  EXPECT_EQ(xlsx::to_display_text(breaker_sheet.value(2, 2)), "Наименование");
  EXPECT_FALSE(holds(breaker_cells, "Данные"));
  EXPECT_EQ(xlsx::to_display_text(breaker_sheet.value(4, 2)), "Наименование объекта");
  std::uint32_t first_data = 0;
  // The loop stops at the first match because first_data turns non-zero; 0 stands for not found,
  // as columns start at 1.
  for (std::uint32_t c = 1; c <= breaker_sheet.max_col() && !first_data; ++c)
    if (xlsx::to_display_text(breaker_sheet.value(3, c)) == "I(3ф), кА") first_data = c;
  ASSERT_GT(first_data, 2u);
  EXPECT_EQ(xlsx::to_display_text(breaker_sheet.value(2, first_data)), "2026");
  EXPECT_EQ(breaker_sheet.value(4, first_data), xlsx::CellValue{std::int64_t{1}});
  // The data columns are numbered from 1 without gaps. If the data began in column 5 and ended in
  // column 12, the last number would be 12 − 5 + 1 = 8.
  EXPECT_EQ(breaker_sheet.value(4, breaker_sheet.max_col()),
            xlsx::CellValue{static_cast<std::int64_t>(breaker_sheet.max_col() - first_data + 1)});

  auto branches = xlsx::Workbook::open(vetv_book);
  // В-1 names a branch and В-2 a node, so they go to separate sheets. The disconnectors have no
  // place and get no sheet in this workbook.
  ASSERT_EQ(branches.sheet_names(), (std::vector<std::string>{"Выключатели", "Выключатели (узлы)"}));
  const auto vetv_cells = texts(branches.sheet("Выключатели"));
  EXPECT_TRUE(holds(vetv_cells, "Таблица Г.1.3 – Проверка выключателей по присоединениям."));
  EXPECT_TRUE(holds(vetv_cells, "ВЛ Альфа"));
  EXPECT_TRUE(holds(texts(branches.sheet("Выключатели (узлы)")),
                    "Таблица Г.1.4 – Проверка выключателей по присоединениям."));

  const auto bridge = load_narrative_bridge(dir / std::string(NARRATIVE_BRIDGE_FILENAME));
  ASSERT_TRUE(bridge.has_value());
  // One item for each breaker row, in sheet order; the disconnectors add none.
  ASSERT_EQ(bridge->items.size(), 3u);
  EXPECT_EQ(bridge->items[0].connection, "ВЛ Альфа");
  EXPECT_EQ(bridge->items[0].place_outcome, (ConnectionOutcome{true, "", {}}));
  // В-2 fails in both model years. The reason is stored with a small first letter, unlike the cell
  // text in the workbook.
  EXPECT_EQ(bridge->items[1].place_outcome,
            (ConnectionOutcome{false, "превышение тока термической стойкости (3ф, 1ф), номинального тока отключения",
                               {"2026", "2030"}}));
  // The type "-" in the sheet is stored as empty text.
  EXPECT_EQ(bridge->items[1].equipment_type, "");
  // Without a place there is no outcome at all, which is different from a failed one.
  EXPECT_FALSE(bridge->items[2].place_outcome.has_value());
}

TEST_F(EquipmentPivots, NothingFailingAtTheBusesWritesNoBranchWorkbook) {
  const auto v = [](auto x) { return Value{x}; };
  const DataTable strong = DataTable::from_rows({"ny", "name", "Iоткл., кА"}, {{v(std::int64_t{3}), v(std::string("В")), v(99.0)}});
  const auto path = velto::text::path_text(dir / "сильные.xlsx");
  df_in_excel({{"Выключатели", &strong}}, path, {.index = false});
  // Passing no title template is allowed, as is equipment that passes everywhere.
  PivotTableService::create_equipment_pivots(TKZEquipment({{path, "*"}}), node_book, vetv_book, std::nullopt,
                                             PivotMethod::FRAME, false, true);
  EXPECT_TRUE(std::filesystem::exists(node_book));
  EXPECT_FALSE(std::filesystem::exists(vetv_book));
  // The bridge is written even when nothing failed, with an empty list, so its presence alone does
  // not signal a failure.
  EXPECT_EQ(fs::read_file_bytes(dir / std::string(NARRATIVE_BRIDGE_FILENAME)), "{\n  \"items\": []\n}");
}

// Each kind is followed directly by its "(узлы)" sheet even if the input has them the other way
// round. The two names that match no kind go to the end.
TEST(EquipmentBranchSheets, KindSheetsThenTheirNodeSheetsThenTheRest) {
  EXPECT_EQ(equipment_branch_sheet_order({"Реакторы", "Оборудование_ветви3", "Выключатели (узлы)", "Выключатели",
                                          "Таблица_оборудование_ветви_2", "Разъединители"}),
            (std::vector<std::string>{"Выключатели", "Выключатели (узлы)", "Разъединители", "Реакторы",
                                      "Оборудование_ветви3", "Таблица_оборудование_ветви_2"}));
}

}  // namespace
}  // namespace velto::tkz
