// Equipment missing in a model: rows per sheet and model, and one warning per sheet and element.

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "core/data/excel_write.h"
#include "core/sqlite/sql.h"
#include "domain/tkz/equipment/equipment_not_in_rm.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto::tkz {
namespace {

// The base fixture supplies the temporary directory and the work database. The workbook and the
// model are chosen so that each kind of reference, by ny, by a place node and by a place branch,
// occurs both present and missing.
class EquipmentNotInRM : public velto::test::WorkDbTest {
 protected:
  std::string workbook() const {
    const auto v = [](auto x) { return Value{x}; };
    // Node 105 is named twice in one row, 200,100 exists in the model, 1,7,2 is a missing parallel
    // branch, node 0 has no place, and the last row misses both its node 9 and its place node 10.
    const DataTable breakers = DataTable::from_rows(
        {"ny", "place"}, {{v(std::int64_t{105}), v(std::string("105"))},
                          {v(std::int64_t{1}), v(std::string("200,100"))},
                          {v(std::int64_t{1}), v(std::string("1,7,2"))},
                          {v(std::int64_t{0}), v(std::string(""))},
                          {v(std::int64_t{9}), v(std::string("10"))}});
    // This sheet has no place column at all, so only ny can be checked.
    const DataTable others = DataTable::from_rows({"ny"}, {{v(std::int64_t{105})}});
    const auto path = velto::text::path_text(dir / "обор.xlsx");
    df_in_excel({{"Выключатели", &breakers}, {"Разъединители", &others}}, path, {.index = false});
    return path;
  }

  ModelElements model{{1, 100, 200}, {{100, 200, 0}, {200, 100, 0}}};
};

TEST_F(EquipmentNotInRM, RowsPerSheetAndModelThenOneWarningPerElement) {
  const std::string path = workbook();
  // All sheets give 5 + 1 rows; the second model is limited to one sheet and gives 5 more, hence
  // the 11 stored rows.
  CheckNYEquipmentToDB::rec_elements_in_db(model, "/модели/зима 2030.rst", path, "*", db);
  CheckNYEquipmentToDB::rec_elements_in_db(model, "C:\\модели\\лето 2030.rst", path, "[Выключатели]", db);
  const DataTable stored = sql::get_df_from_sql_query(
      "SELECT \"Данные отсутствующие в РМ\", \"Лист\", \"Название РМ\", \"Путь к файлу\" FROM EQUIPMENT_NOT_IN_RM", db);
  const auto v = [](const char* text) { return Value{std::string(text)}; };
  const Value p{path};
  // Within a sheet nodes come first in numeric order, then branches. Node 105 appears once
  // although both ny and place name it.
  const Rows expected{{v("Узел 0 отсутствует в РМ"), v("Выключатели"), v("/модели/зима 2030.rst"), p},
                      {v("Узел 9 отсутствует в РМ"), v("Выключатели"), v("/модели/зима 2030.rst"), p},
                      {v("Узел 10 отсутствует в РМ"), v("Выключатели"), v("/модели/зима 2030.rst"), p},
                      {v("Узел 105 отсутствует в РМ"), v("Выключатели"), v("/модели/зима 2030.rst"), p},
                      {v("Ветвь 1,7,2 отсутствует в РМ"), v("Выключатели"), v("/модели/зима 2030.rst"), p},
                      {v("Узел 105 отсутствует в РМ"), v("Разъединители"), v("/модели/зима 2030.rst"), p}};
  ASSERT_EQ(stored.row_count(), 11u);
  for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(stored.row_values(r), expected[r]) << r;

  // Messages are sorted as text, so node 10 and 105 come before 9, unlike the stored rows. Models
  // are shown by file name only, for paths with either kind of slash.
  EXPECT_EQ(CheckNYEquipmentToXL::messages(db),
            (std::vector<std::string>{
                "Лист: Выключатели | Ветвь 1,7,2 отсутствует в РМ | РМ: зима 2030.rst, лето 2030.rst",
                "Лист: Выключатели | Узел 0 отсутствует в РМ | РМ: зима 2030.rst, лето 2030.rst",
                "Лист: Выключатели | Узел 10 отсутствует в РМ | РМ: зима 2030.rst, лето 2030.rst",
                "Лист: Выключатели | Узел 105 отсутствует в РМ | РМ: зима 2030.rst, лето 2030.rst",
                "Лист: Выключатели | Узел 9 отсутствует в РМ | РМ: зима 2030.rst, лето 2030.rst",
                "Лист: Разъединители | Узел 105 отсутствует в РМ | РМ: зима 2030.rst"}));
}

TEST_F(EquipmentNotInRM, NothingMissingOrNothingAskedWritesNothing) {
  const std::string path = workbook();
  // An empty workbook path and, in the next call, an empty sheet choice both mean that no check
  // was asked for.
  CheckNYEquipmentToDB::rec_elements_in_db(model, "m.rst", "", "*", db);
  CheckNYEquipmentToDB::rec_elements_in_db(model, "m.rst", path, "", db);
  EXPECT_TRUE(CheckNYEquipmentToXL::messages(db).empty());
  // This model holds everything the workbook names, node 0 included. With nothing to record, even
  // the table is not created.
  const ModelElements full{{0, 1, 9, 10, 100, 105, 200}, {{1, 7, 2}, {100, 200, 0}, {200, 100, 0}}};
  CheckNYEquipmentToDB::rec_elements_in_db(full, "m.rst", path, "*", db);
  EXPECT_FALSE(sql::check_availability_in_db(db, "EQUIPMENT_NOT_IN_RM"));
}

}  // namespace
}  // namespace velto::tkz
