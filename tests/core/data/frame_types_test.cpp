// Column kinds before pivots and merges, and the location of bad values of workbook rows.

#include <gtest/gtest.h>

#include <optional>

#include "core/data/cell_error.h"
#include "core/data/frame_types.h"
#include "core/error/error.h"
#include "core/error/velto_error.h"
#include "core/fs/use_yaml.h"
#include "core/rastr_expr/syntax_error.h"
#include "core/sqlite/sqlite_connection.h"

namespace velto {
namespace {

// Covers changes made to whole columns of a table, and the wrapping of errors with the place of
// the cell that caused them. The column functions mostly work on the table they are given, so
// later checks in a test depend on the calls before them. For the errors, breaker_rows builds two
// labelled rows, catch_cell_error runs a callable and rethrows its exception with a location in
// front, and the tests compare the message, the type and the extra fields of what comes out.
TEST(FillnaByDtype, FillsMissingTextsOnly) {
  DataTable t = DataTable::from_rows({"Имя", "Ток"}, {{std::string("a"), 1.5}, {Value{}, Value{}}});
  const auto copy = fillna_by_dtype(t, false);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->at(1, 0), Value{std::string("-")});
  EXPECT_TRUE(is_empty(copy->at(1, 1)));
  EXPECT_TRUE(is_empty(t.at(1, 0)));
  EXPECT_FALSE(fillna_by_dtype(t).has_value());
  EXPECT_EQ(t.at(1, 0), Value{std::string("-")});
  EXPECT_TRUE(is_empty(t.at(1, 1)));
}

TEST(DfColsToType, ConvertsWhatItCanAndLeavesTheRest) {
  DataTable t = DataTable::from_rows(
      {"a", "b", "c"}, {{std::string("1"), std::string("10"), std::int64_t{1}}, {std::string("x"), std::string("2.5"), std::int64_t{0}}});
  // The unknown name "нет" is skipped without an error. "x" is no number, so its cell becomes
  // empty while the column still turns into Float.
  DataTable& same = df_cols_to_type(t, {"a", "нет", "b"}, ColumnType::Float);
  EXPECT_EQ(&same, &t);
  EXPECT_EQ(t.type(0), ColumnType::Float);
  EXPECT_EQ(t.at(0, 0), Value{1.0});
  EXPECT_TRUE(is_empty(t.at(1, 0)));
  EXPECT_EQ(t.at(1, 1), Value{2.5});
  // A missing value cannot become an integer: "a" stays as it was.
  df_cols_to_type(t, {"a", "b"}, ColumnType::Int);
  EXPECT_EQ(t.type(0), ColumnType::Float);
  EXPECT_EQ(t.type(1), ColumnType::Int);
  // 2.5 becomes 2: the conversion to Int drops the fraction instead of refusing the column.
  EXPECT_EQ(t.at(1, 1), Value{std::int64_t{2}});
  df_cols_to_type(t, {"c"}, ColumnType::Text);
  EXPECT_EQ(t.at(0, 2), Value{std::string("1")});
}

TEST(ColIdxToLetter, BijectiveBase26) {
  // There is no zero digit. One letter covers indexes 0 to 25, two letters the next 26 × 26 = 676,
  // up to 701, so 702 is the first index with three.
  const std::pair<std::size_t, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& [index, letters] : cases) EXPECT_EQ(col_idx_to_letter(index), letters);
}

// Rows labelled 13 and 14 of a sheet with the columns Имя, Тип, Ток.
DataTable breaker_rows(bool with_id) {
  DataTable t = DataTable::from_rows({"Имя", "Тип", "Ток"}, {{std::string("В-1"), std::string("ВМТ"), std::string("abc")},
                                                            {std::string("В-2"), std::string("ВМТ"), std::string("12")}});
  // The labels replace the default numbering. Messages add 2 to a label, so these rows are
  // reported as sheet rows 15 and 16.
  t.set_labels(RowLabels::from_levels({Column{std::int64_t{13}, std::int64_t{14}}}));
  // The identity column comes fourth, at index 3. Only the first row holds text that parses as an
  // identity; the second covers the failing parse.
  if (with_id)
    t.add_column("_eq_id", Column{Value{EquipmentRowId{"/data/оборудование.xlsx", "Выключатели", 40}.to_text()},
                                  Value{std::string("не идентификатор")}});
  return t;
}

// Gives the message after wrapping and checks that the original error is attached as the cause. If
// nothing is thrown, the empty string matches none of the expected messages; an exception of
// another kind leaves the function and fails the test.
std::string located(const CellErrorContext& context) {
  try {
    catch_cell_error(context, [] { throw ValueError("не число"); });
  } catch (const ValueError& e) {
    EXPECT_TRUE(e.cause());
    return e.what();
  }
  return {};
}

TEST(CatchCellError, PutsTheCellInFrontOfTheError) {
  const DataTable plain = breaker_rows(false);
  const RowView row = plain.row(0);
  // "Ток" is the third column, hence C, and label 13 + 2 gives row 15. The value of the cell is
  // quoted from the row.
  EXPECT_EQ(located({.col_name = "Ток", .row = &row, .file_path = "/data/книга.xlsx", .sheet_name = "Выключатели"}),
            "Файл: \"/data/книга.xlsx\", лист: \"Выключатели\", ячейка: C15. Ошибка в колонке \"Ток\"=\"abc\": не число");
  // A column the row does not have gets no letter and no value, so the row number and the column
  // name are written instead of a cell address.
  EXPECT_EQ(located({.col_name = "Нет", .row = &row}), "строка: 15, колонка: \"Нет\". Ошибка в колонке \"Нет\": не число");
  // An explicit row_index wins over the label and is used as it is: 3, not 3 + 2.
  EXPECT_EQ(located({.row = &row, .row_index = 3}), "строка: 3. Ошибка: не число");
  EXPECT_EQ(located({.col_name = "Ток"}), "Ошибка в колонке \"Ток\": не число");

  // The row identity gives the file, the sheet and the row (its index + 2).
  const DataTable with_id = breaker_rows(true);
  const RowView identified = with_id.row(0);
  // The index 40 of the identity gives row 42, although the label of the row is still 13.
  EXPECT_EQ(located({.col_name = "Ток", .row = &identified}),
            "Файл: \"/data/оборудование.xlsx\", лист: \"Выключатели\", ячейка: C42. Ошибка в колонке \"Ток\"=\"abc\": не число");
  EXPECT_EQ(EquipmentRowId::parse(with_id.at(0, 3)), (EquipmentRowId{"/data/оборудование.xlsx", "Выключатели", 40}));
  EXPECT_FALSE(EquipmentRowId::parse(with_id.at(1, 3)).has_value());
}

TEST(CatchCellError, LocatesOnceAndKeepsTheKind) {
  const DataTable t = breaker_rows(false);
  const RowView row = t.row(1);
  try {
    // The inner call locates the error first: "Тип" is column B and label 14 + 2 is 16. The outer
    // call must pass an already located error on unchanged, or its sheet "Внешний" and column
    // "Имя" would show in the message.
    catch_cell_error({.col_name = "Имя", .row = &row, .sheet_name = "Внешний"}, [&] {
      catch_cell_error({.col_name = "Тип", .row = &row}, [] { throw KeyError("нет типа"); });
    });
    FAIL();
  } catch (const KeyError& e) {
    EXPECT_STREQ(e.what(), "ячейка: B16. Ошибка в колонке \"Тип\"=\"ВМТ\": нет типа");
    EXPECT_STREQ(e.kind(), "KeyError");
  }
  // When nothing is thrown, the result of the callable comes back, and an empty context is
  // accepted.
  EXPECT_EQ(catch_cell_error({}, [] { return 7; }), 7);

  // Every kind of the program stays itself, the file-system ones included.
  EXPECT_THROW(catch_cell_error({.col_name = "Тип"}, [] { throw FileExistsError("уже есть"); }), FileExistsError);
  EXPECT_THROW(catch_cell_error({.col_name = "Тип"}, [] { throw PermissionError("нет прав"); }), PermissionError);
}

TEST(CatchCellError, KindsOutsideTheBaseListKeepTheirKindAndFields) {
  // An exception_ptr keeps the dynamic type, so each block below can rethrow the error and catch
  // it by its own class. A wrapper that turned it into a base class would miss the typed handler
  // and fail the test.
  const auto located = [](auto&& raise) -> std::exception_ptr {
    try {
      catch_cell_error({.col_name = "Тип"}, raise);
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  };
  try {
    std::rethrow_exception(located([] { throw yaml::YamlError("плохой YAML"); }));
  } catch (const yaml::YamlError& e) {
    EXPECT_STREQ(e.kind(), "YamlError");
    EXPECT_EQ(e.message(), "Ошибка в колонке \"Тип\": плохой YAML");
  }
  try {
    std::rethrow_exception(located([] { throw rastr_expr::SelectionSyntaxError("нет скобки", 4); }));
  } catch (const rastr_expr::SelectionSyntaxError& e) {
    // The position belongs to the parsed expression, so the prefix added to the message must not
    // shift it.
    EXPECT_EQ(e.position(), std::optional<std::size_t>(4));
    EXPECT_TRUE(e.cause());
  }
  try {
    std::rethrow_exception(located([] { throw sql::DatabaseError("занято", 5); }));
  } catch (const sql::DatabaseError& e) {
    EXPECT_EQ(e.code(), 5);
  }
  try {
    std::rethrow_exception(located([] { throw ChildProcessError("упал", "след"); }));
  } catch (const ChildProcessError& e) {
    EXPECT_EQ(e.traceback(), "след");
  }
  try {
    // Built without arguments, this error brings its own default message, and the location goes in
    // front of that.
    std::rethrow_exception(located([] { throw ValidationError(); }));
  } catch (const ValidationError& e) {
    EXPECT_EQ(e.message(), "Ошибка в колонке \"Тип\": Некорректные данные задания.");
  }
}

}  // namespace
}  // namespace velto
