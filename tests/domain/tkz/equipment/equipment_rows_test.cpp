// Equipment workbook rows: ratings in kA, kinds, places, row identities and the reading of workbooks.

#include <gtest/gtest.h>

#include "core/data/excel_write.h"
#include "core/error/error.h"
#include "domain/tkz/equipment/equipment_row.h"
#include "domain/tkz/equipment/tkz_equipment.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace velto::tkz {
namespace {

using velto::test::error_of;

// Equipment rows are read here from two sources and checked field by field: one-row tables built
// in memory, and small workbooks written to a temporary folder. The in-memory rows pass through a
// DataTable into EquipmentRow::from_series under one fixed identity, which the to_dict check
// relies on later. The workbook tests write their sheets with df_in_excel and read them back
// through EquipmentDataLoader or TKZEquipment, so the cell values also survive a trip through
// Excel. Place, row key and number rules are tested directly between the two groups. Refusals are
// compared by their full message text.
EquipmentRow row_of(const std::vector<std::pair<std::string, Value>>& cells) {
  std::vector<ColumnKey> keys;
  Row values;
  for (const auto& [title, value] : cells) {
    keys.emplace_back(title);
    values.push_back(value);
  }
  const DataTable table = DataTable::from_rows(keys, {values});
  return EquipmentRow::from_series(table.row(0), {"C:\\a.xlsx", "Лист1", 0});
}

TEST(EquipmentRowFromSeries, RatingsInKiloamperesAndSettledKinds) {
  // 125 in a column titled in kA is taken as amperes and divided by 1000, giving 0.125, while the
  // 120 below stays as written. The presence of a breaking current also overrides the kind cell:
  // the row says "Разъединитель" and still becomes a breaker.
  const EquipmentRow breaker = row_of({{"Iоткл., кА", Value{125.0}}, {"Вид оборудования", Value{"Разъединитель"}}});
  EXPECT_DOUBLE_EQ(*breaker.i_otkl, 0.125);
  EXPECT_DOUBLE_EQ(*breaker.i_term, 0.125);  // thermal current falls back on the breaking current
  EXPECT_EQ(breaker.kind, "Выключатель");
  EXPECT_TRUE(breaker.is_breaker());

  // A text cell may carry a decimal comma and a unit, so "31,5 кА" reads as 31.5. Being given, it
  // wins over the fallback, which would have put the breaking current of 120 here.
  const EquipmentRow kept = row_of({{"Iоткл., кА", Value{std::int64_t{120}}}, {"Iтер. норм, кА", Value{"31,5 кА"}},
                                    {"Iдин., кА", Value{150.0}}});
  EXPECT_DOUBLE_EQ(*kept.i_otkl, 120);
  EXPECT_DOUBLE_EQ(*kept.i_term, 31.5);
  EXPECT_DOUBLE_EQ(*kept.i_din, 150);
  // The dynamic current has a higher limit than the breaking current: 150 above is still kA,
  // whereas 250 is read as amperes and gives 0.25.
  EXPECT_DOUBLE_EQ(*row_of({{"Iдин., кА", Value{250.0}}}).i_din, 0.25);
  EXPECT_DOUBLE_EQ(*row_of({{"Iоткл., кА", Value{40000.0}}}).i_otkl, 40.0);

  struct KindCase {
    Value cell;
    std::string kind;
  };
  // With no breaking current in the row the cell decides the kind. A lower-case plural is brought
  // to the settled name, outer spaces go, an unknown kind is kept as written, and an empty cell
  // ends up as "-" just like a dash.
  for (const KindCase& c : std::vector<KindCase>{{Value{"выключатели"}, "Выключатель"},
                                                 {Value{" ТТ "}, "ТТ"},
                                                 {Value{"Шкаф КРУ"}, "Шкаф КРУ"},
                                                 {Value{"-"}, "-"},
                                                 {Value{std::string()}, "-"}}) {
    const EquipmentRow row = row_of({{"Вид оборудования", c.cell}});
    EXPECT_EQ(row.kind, c.kind) << as_text(c.cell);
    EXPECT_FALSE(row.i_otkl.has_value());
  }
}

TEST(EquipmentRowFromSeries, UnreadableOrMissingCellsGiveNoValue) {
  const EquipmentRow row = row_of({{"ny", Value{std::int64_t{5}}},
                                   {"name", Value{"  ПС 110 кВ Южная "}},
                                   {"Iоткл., кА", Value{"abc"}},
                                   {"Iдин., кА", Value{"-"}},
                                   {"tоткл, сек.", Value{std::int64_t{0}}},
                                   {"Тип оборудования", Value{" "}},
                                   {"Uном., кВ", Value{"110 кВ"}}});
  EXPECT_EQ(row.ny, 5);
  EXPECT_EQ(row.name, "ПС 110 кВ Южная");
  // The zero time counts as no value, the same as "abc" and "-". The thermal current is empty too,
  // because the breaking current it would fall back on could not be read.
  EXPECT_FALSE(row.i_otkl || row.i_term || row.i_din || row.t_otkl || row.t_term || row.b_term);
  EXPECT_EQ(row.type_, "-");
  EXPECT_EQ(row.kind, "-");
  EXPECT_DOUBLE_EQ(*row.unom, 110);

  const RowMapping dict = row.to_dict();
  // A fatal assertion, since the lines below index up to 14. The order of the entries is part of
  // the check, and a missing number is written out as "-", not as an empty cell.
  ASSERT_EQ(dict.size(), 15u);
  EXPECT_EQ(dict[0], (std::pair<std::string, Value>{"_eq_id", Value{"C:\\a.xlsx|Лист1|0"}}));
  EXPECT_EQ(dict[9], (std::pair<std::string, Value>{"Iоткл., кА", Value{"-"}}));
  EXPECT_EQ(dict[14].first, "tоткл, сек.");
  // The same row given twice yields two table rows: nothing is merged by identity.
  const DataTable table = rows_to_dataframe({row, row});
  EXPECT_EQ(table.row_count(), 2u);
  EXPECT_EQ(table.key(4).text(), "Uном., кВ");
}

TEST(EquipmentPlace, NodesBranchesAndPlainText) {
  struct PlaceCase {
    Value cell;
    std::string raw;
    std::optional<std::int64_t> node;
    std::optional<BranchKey> branch;
  };
  // A branch is two or three whole numbers, the third being 0 when left out, and a point is turned
  // into a comma first. A real cell cannot hold a trailing zero, so 100.2 means branch 100-2,
  // while the text "100,20" means 100-20. Four parts or non-numeric parts give neither node nor
  // branch but keep their text; "nan", 0 and "-" lose it.
  const std::vector<PlaceCase> cases{
      {Value{100.2}, "100,2", {}, BranchKey{100, 2, 0}},
      {Value{"100,20"}, "100,20", {}, BranchKey{100, 20, 0}},
      {Value{"536,537,2"}, "536,537,2", {}, BranchKey{536, 537, 2}},
      {Value{"536.537"}, "536,537", {}, BranchKey{536, 537, 0}},
      {Value{536.537}, "536,537", {}, BranchKey{536, 537, 0}},
      {Value{" 536 , 537 "}, "536 , 537", {}, BranchKey{536, 537, 0}},
      {Value{"15"}, "15", 15, {}},
      {Value{15.0}, "15", 15, {}},
      {Value{"15.0"}, "15", 15, {}},
      {Value{std::int64_t{15}}, "15", 15, {}},
      {Value{"ПС-1"}, "ПС-1", {}, {}},
      {Value{"1,2,3,4"}, "1,2,3,4", {}, {}},
      {Value{"a,b"}, "a,b", {}, {}},
      {Value{"nan"}, "", {}, {}},
      {Value{std::int64_t{0}}, "", {}, {}},
      {Value{"-"}, "", {}, {}},
      {Value{}, "", {}, {}},
  };
  for (const PlaceCase& c : cases) {
    const Place place = Place::from_raw(c.cell);
    SCOPED_TRACE(as_text(c.cell));
    EXPECT_EQ(place.raw(), c.raw);
    EXPECT_EQ(place.is_node(), c.node.has_value());
    EXPECT_EQ(place.is_branch(), c.branch.has_value());
    if (c.node) { EXPECT_EQ(place.node_number(), *c.node); }
    if (c.branch) {
      EXPECT_EQ(place.branch_key(), *c.branch);
      // A branch reports just its first number: {100} for 100,2,0. The node set gathered from a
      // workbook further down depends on this.
      EXPECT_EQ(place.node_numbers(), (std::set<std::int64_t>{c.branch->ip}));
    }
    // is_empty speaks of the lack of a node and a branch, not of the text: "ПС-1" is empty in this
    // sense although raw() still returns it.
    if (!c.node && !c.branch) { EXPECT_TRUE(place.is_empty()); }
  }
  EXPECT_EQ(Place::from_raw(Value{"536,537"}), Place::from_raw(Value{536.537}));
  // Asking for the wrong form throws instead of returning a default, so callers have to test
  // is_node or is_branch first.
  EXPECT_EQ(error_of<ValueError>([] { Place::from_raw(Value{"1,2"}).node_number(); }),
            "Place '1,2' не является узлом");
  EXPECT_EQ(error_of<ValueError>([] { Place::from_raw(Value{"15"}).branch_key(); }),
            "Place '15' не является ветвью");
}

TEST(EquipmentRowKey, TextRoundTripAndRefusals) {
  const EquipmentRowId id{"C:\\a.xlsx", "Лист1", 3};
  EXPECT_EQ(format_eq_id_key(id), "C:\\a.xlsx|Лист1|3");
  EXPECT_EQ(parse_eq_id_key("C:\\a.xlsx|Лист1|3"), id);
  // The key is split from the right: the last two fields are the sheet and the row, and whatever
  // stands before them is the path, even with a "|" of its own.
  EXPECT_EQ(parse_eq_id_key("a|b.xlsx|Лист1|4"), (EquipmentRowId{"a|b.xlsx", "Лист1", 4}));
  EXPECT_EQ(id.short_text(), "Лист1:3");
  // Refused in turn: an empty key, too few fields, a row that is not a number, and an empty path,
  // sheet or row. The answer is an empty optional, not an exception.
  for (const char* bad : {"", "Лист1|3", "x|y|z", "|Лист1|3", "C:\\a.xlsx||3", "C:\\a.xlsx|Лист1|"})
    EXPECT_FALSE(parse_eq_id_key(bad).has_value()) << bad;
}

TEST(EquipmentTextRules, NominalVoltageAndWholeNumbers) {
  EXPECT_EQ(find_unom("ВЛ 110 кВ Южная-1"), 110);
  // A 500 standing earlier in the text does not win over the later 110.
  EXPECT_EQ(find_unom("ПС 500 кВ Т-110"), 110);
  // The digits are matched inside a longer number as well, so 2200 yields 220.
  EXPECT_EQ(find_unom("Т-2200"), 220);
  EXPECT_EQ(find_unom("ПС 35 кВ"), std::nullopt);
  for (const char* whole : {"5", " -12 ", "+3", "0"}) EXPECT_TRUE(is_int(whole)) << whole;
  // The text itself must be whole: "5.0" is refused here, although Place accepts "15.0" as node
  // 15.
  for (const char* other : {"", " ", "2.5", "5.0", "1e3", "-", "12a"}) EXPECT_FALSE(is_int(other)) << other;
}

// GoogleTest builds a new fixture object for each test, so every test has a folder of its own and
// file names may repeat between tests.
class EquipmentWorkbook : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::vector<std::pair<std::string, DataTable>>& sheets) {
    SheetTables tables;
    // SheetTables holds pointers, so the loop must bind by reference. A copied pair would die at
    // the end of its iteration and leave the pointer dangling; the referenced tables live until
    // the call returns.
    for (const auto& [sheet, table] : sheets) tables.emplace_back(sheet, &table);
    const auto path = dir_ / name;
    // Without the index column the sheet holds just the table's own columns, so the headers are
    // those given by the test.
    df_in_excel(tables, path, {.index = false});
    return path.string();
  }

  // Five rows, each with its own fate on reading for calculation: a good one, one marked "#", one
  // without a node, one with the fractional node 2.5, and one whose node is the text "7". The
  // first and the last remain.
  static DataTable breakers(std::int64_t first_ny) {
    return DataTable::from_rows({"Статус", "ny", "place", "name", "Вид оборудования", "Iоткл., кА", "Прочее"},
                                {{Value{""}, Value{first_ny}, Value{100.2}, Value{"В-1"}, Value{""}, Value{31.5}, Value{"x"}},
                                 {Value{"#"}, Value{std::int64_t{9}}, Value{""}, Value{"В-off"}, Value{""}, Value{20.0}, Value{""}},
                                 {Value{""}, Value{""}, Value{""}, Value{"без узла"}, Value{""}, Value{20.0}, Value{""}},
                                 {Value{""}, Value{2.5}, Value{""}, Value{"дробный"}, Value{""}, Value{20.0}, Value{""}},
                                 {Value{""}, Value{"7"}, Value{"300,400,1"}, Value{"Р-1"}, Value{"разъединитель"},
                                  Value{""}, Value{""}}});
  }

  velto::test::TempDir dir_;
};

TEST_F(EquipmentWorkbook, CheckReadingKeepsWholeNodesAndEquipmentColumns) {
  const std::string path = write("оборудование.xlsx", {{"Выключатели", breakers(5)}});
  const auto sheets = EquipmentDataLoader::load_for_calc(path, "*");
  ASSERT_EQ(sheets.size(), 1u);
  const DataTable& table = sheets[0].second;
  ASSERT_EQ(table.row_count(), 2u);
  // Node numbers come back as whole-number cells whatever they were in the sheet, which is why the
  // text "7" equals an integer Value on the next line.
  EXPECT_EQ(table.at(0, "ny"), Value{std::int64_t{5}});
  EXPECT_EQ(table.at(1, "ny"), Value{std::int64_t{7}});
  EXPECT_FALSE(table.contains("Прочее"));

  // A single sheet is named in square brackets; "*" takes them all.
  const TKZEquipment equipment({{path, "[Выключатели]"}});
  const auto rows = equipment.all_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].place.branch_key(), (BranchKey{100, 2, 0}));  // a typed real, not the text 100,20
  // The row number in the identity counts the rows that were kept: "Р-1" stands fifth in the sheet
  // but gets 1.
  EXPECT_EQ(rows[1].eq_id, (EquipmentRowId{path, "Выключатели", 1}));
  EXPECT_EQ(rows[1].kind, "Разъединитель");
  // The set joins the ny column with the places: 5 and 7 from ny, 100 and 300 as the first numbers
  // of the branches. The far ends 2 and 400 are not in it.
  EXPECT_EQ(TKZEquipment::get_all_node_numbers(path, "*"), (std::set<std::int64_t>{5, 7, 100, 300}));

  const auto bind = EquipmentDataLoader::load_for_bind_rm(path, "*");
  EXPECT_EQ(bind[0].second.row_count(), 4u);  // binding keeps rows without a node
  EXPECT_FALSE(bind[0].second.contains("Прочее"));
}

TEST_F(EquipmentWorkbook, SameSheetNameOfTwoWorkbooksStaysSideBySide) {
  const std::string first = write("a.xlsx", {{"Выключатели", breakers(5)}});
  const std::string second = write("b.xlsx", {{"Выключатели", breakers(6)}});
  const TKZEquipment equipment({{first, "*"}, {second, "*"}}, true);
  // size() counts sheets, not rows: two workbooks with one sheet each, holding four rows in all.
  EXPECT_EQ(equipment.size(), 2u);
  const auto rows = equipment.all_rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].ny, 5);
  // Rows follow the order of the workbooks given, so index 2 is the first row of the second one.
  EXPECT_EQ(rows[2].ny, 6);
  EXPECT_EQ(rows[2].eq_id.file_path, second);

  const auto groups = equipment.gen_date_sorted_by_kind();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, "Выключатель");
  // One breaker from each workbook: groups are formed across files, not per sheet.
  EXPECT_EQ(groups[0].second.size(), 2u);
  EXPECT_EQ(groups[1].first, "Разъединитель");
  // With true the disconnector group drops out; the workbook below, which holds only a "ТТ" row,
  // then yields no group at all.
  EXPECT_EQ(equipment.gen_date_sorted_by_kind(true).size(), 1u);
}

TEST_F(EquipmentWorkbook, GroupingWithoutKindsAndPriorities) {
  const std::string path = write("c.xlsx", {{"Р", DataTable::from_rows({"ny", "Вид оборудования"},
                                                                        {{Value{std::int64_t{1}}, Value{"ТТ"}}})}});
  const TKZEquipment equipment({{path, "*"}});
  EXPECT_TRUE(equipment.gen_date_sorted_by_kind(true).empty());
  const auto all = equipment.gen_date_sorted_by_kind();
  ASSERT_EQ(all.size(), 1u);
  // The group carries the general title and not the row's own kind "ТТ".
  EXPECT_EQ(all[0].first, "Оборудование");
  // Letter case does not matter for the priority, and a kind outside the known ones sorts last
  // with 5.
  for (const auto& [kind, priority] : std::vector<std::pair<std::string, int>>{
           {"выключатель", 0}, {"Разъединитель", 1}, {"трансформатор", 2}, {"ВЧЗ", 3}, {"ТОР", 4}, {"Шкаф", 5}})
    EXPECT_EQ(TKZEquipment::get_sort_priority(kind), priority) << kind;
}

TEST_F(EquipmentWorkbook, BadInputReachesTheCaller) {
  // Each sheet fails in its own way. The first has a ny column, but its one row is marked "#", so
  // nothing is left after filtering; the second has no ny column.
  const std::string path = write("d.xlsx", {{"Пустой", DataTable::from_rows({"Статус", "ny"}, {{Value{"#"}, Value{1.0}}})},
                                            {"Безny", DataTable::from_rows({"name"}, {{Value{"a"}}})}});
  EXPECT_EQ(error_of<FileNotFoundError>([&] { EquipmentDataLoader::load_for_calc(path + ".нет", "*"); }),
            "Не найден путь " + path + ".нет");
  EXPECT_EQ(error_of<ValueError>([&] { EquipmentDataLoader::load_for_calc(path, "[Пустой]"); }),
            "Лист Пустой книги " + path + " пуст.");
  EXPECT_EQ(error_of<ValueError>([&] { EquipmentDataLoader::load_for_calc(path, "[Безny]"); }),
            "Колонка ny отсутствует в таблице Безny");
  // A name without brackets is refused as a malformed task and is not looked up as a sheet.
  EXPECT_EQ(error_of<ValueError>([&] { EquipmentDataLoader::load_for_calc(path, "Лист"); }),
            "Ошибка в задании, не верно указаны имена листов: Лист");
  // Binding exists to fill ny, so it accepts a sheet without that column. It does need name, as
  // the next check shows.
  EXPECT_NO_THROW(EquipmentDataLoader::load_for_bind_rm(path, "[Безny]"));
  EXPECT_EQ(error_of<ValueError>([&] {
              write("e.xlsx", {{"Л", DataTable::from_rows({"ny"}, {{Value{std::int64_t{1}}}})}});
              EquipmentDataLoader::load_for_bind_rm((dir_ / "e.xlsx").string(), "*");
            }),
            "На листе Л отсутствует колонка name");
}

}  // namespace
}  // namespace velto::tkz
