// Formulas computed as a spreadsheet program computes them, and left without a value where the
// evaluator would have to guess.

#include <gtest/gtest.h>

#include <map>

#include "core/xlsx/formula_eval.h"

namespace velto::xlsx {
namespace {

// Cells of two sheets: "" (the formula's own) and "Лист 2"; a cell holding nullopt has no known value.
class MapCells final : public FormulaCells {
 public:
  std::map<std::pair<std::string, std::string>, std::optional<FormulaValue>> cells{
      {{"", "A1"}, 2.0},
      {{"", "A2"}, 3.0},
      {{"", "A3"}, std::string("текст")},
      {{"", "A4"}, true},
      {{"", "A5"}, FormulaError{"#N/A"}},
      {{"", "A6"}, std::string("12")},
      {{"", "A7"}, std::string("1.5")},
      {{"", "A8"}, std::nullopt},
      {{"", "B1"}, -4.5},
      {{"", "B2"}, 0.1},
      {{"", "B3"}, 0.2},
      {{"", "B4"}, 0.3},
      {{"лист 2", "C3"}, 10.0},
      {{"лист 2", "C4"}, 5.0},
  };
  std::optional<FormulaValue> value(std::string_view sheet, CellRef cell) override {
    std::string name(sheet);
    if (name == "Лист 2" || name == "Лист2") name = "лист 2";
    else if (!name.empty()) return std::nullopt;  // no such sheet
    const auto it = cells.find({name, cell.to_string()});
    return it == cells.end() ? FormulaValue{} : it->second;
  }
};

struct Case {
  const char* formula;
  std::optional<FormulaValue> expected;
};

TEST(FormulaEval, ComputesAsASpreadsheetProgram) {
  const FormulaValue div0 = FormulaError{"#DIV/0!"}, wrong = FormulaError{"#VALUE!"}, na = FormulaError{"#N/A"};
  const Case cases[] = {
      // references, operators and their precedence
      {"=A1+A2", 5.0},
      {"A1-A2*2", -4.0},
      {"-A1+A2", 1.0},
      {"=(A1+A2)*2", 10.0},
      {"$A$1*$A2/4", 1.5},
      {"A2^2", 9.0},
      {"-A1^2", 4.0},
      {"2^3^2", 64.0},
      {"A1%", 0.02},
      {"--A1", 2.0},
      {"+A1", 2.0},
      {" A1 + 1.5e1 ", 17.0},
      {".5*A1", 1.0},
      // empty cells are 0, a formula showing one shows 0
      {"Z99", 0.0},
      {"Z99+1", 1.0},
      // other sheets, with and without quotes, the name in any case
      {"'Лист 2'!C3-A1", 8.0},
      {"Лист2!C3", 10.0},
      {"SUM('Лист 2'!C3:C4)", 15.0},
      // truth values and texts in arithmetic
      {"A4+1", 2.0},
      {"TRUE*3", 3.0},
      {"A6+1", 13.0},
      {"A3+1", wrong},
      {"\"\"+1", wrong},
      // errors travel, the left one first
      {"A1/0", div0},
      {"A1/Z99", div0},
      {"A5+A1", na},
      {"A1/0+A5", div0},
      {"-A5", na},
      // functions over rectangles take numbers only; values given directly are converted
      {"SUM(A1:A3)", 5.0},
      {"SUM(A1:A2,B1,10)", 10.5},
      {"SUM(A3)", 0.0},
      {"SUM(A4,1)", std::nullopt},  // spreadsheet programs differ on truth values in references
      {"SUM(A1:A4)", std::nullopt},
      {"SUM(TRUE,1)", 2.0},
      {"sum(A1:B2)", 0.6},
      {"SUM(A1:A5)", na},
      {"MIN(A1:B1)", -4.5},
      {"MAX(A1:B1,7)", 7.0},
      {"MAX(A3)", 0.0},
      {"AVERAGE(A1:A3)", 2.5},
      {"AVERAGE(A3)", div0},
      {"ABS(B1)", 4.5},
      // a sum that cancels is 0, not a trace of rounding
      {"B2+B3-B4", 0.0},
      // texts
      {"\"a\"\"b\"", std::string("a\"b")},
      {"\"№\"&A1&\" кВ\"", std::string("№2 кВ")},
      {"A3&Z99", std::string("текст")},
      // outside what is known: no value
      {"A1=2", std::nullopt},
      {"A1<>2", std::nullopt},
      {"IF(A1,1,2)", std::nullopt},
      {"SUM()", std::nullopt},
      {"SUM(A1,)", std::nullopt},
      {"A1:A2", std::nullopt},
      {"A1:A2+1", std::nullopt},
      {"A:A", std::nullopt},
      {"SUM(A:A)", std::nullopt},
      {"Имя_диапазона*2", std::nullopt},
      {"Нет!A1", std::nullopt},
      {"[1]Лист1!A1", std::nullopt},
      {"A8+1", std::nullopt},
      {"A7+1", std::nullopt},
      {"B2&\"\"", std::nullopt},
      {"A4&\"\"", std::nullopt},
      {"0^0", std::nullopt},
      {"A1 A2", std::nullopt},
      {"(A1", std::nullopt},
      {"A1+", std::nullopt},
      {"\"открытая", std::nullopt},
      {"", std::nullopt},
  };
  MapCells cells;
  for (const Case& c : cases) EXPECT_EQ(evaluate_formula(c.formula, cells), c.expected) << c.formula;
}

TEST(FormulaEval, DeepNestingHasNoValueInsteadOfExhaustingTheStack) {
  MapCells cells;
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(evaluate_formula(deep, cells), std::nullopt);
  EXPECT_EQ(evaluate_formula(std::string(100000, '-') + "1", cells), std::nullopt);
  EXPECT_EQ(evaluate_formula("((((1+1))))", cells), (std::optional<FormulaValue>{2.0}));
}

}  // namespace
}  // namespace velto::xlsx
