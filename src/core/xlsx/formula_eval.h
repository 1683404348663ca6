#pragma once
// The value of a formula as a spreadsheet program computes it, for the formulas the program writes itself:
// readers that never recalculate (our own reader among them) show only the value stored beside a formula.
// Known: numbers, texts in quotes, TRUE and FALSE; references to cells and rectangles of the same or
// another sheet ('Лист 1'!B3, Лист1!A1:C4, $B$3); + - * / ^ % &, unary signs and parentheses; the
// functions SUM, MIN, MAX, AVERAGE and ABS. Anything else (comparisons, names, other functions, whole
// rows or columns, other workbooks), and whatever spreadsheet programs compute differently (a truth value
// in a summed rectangle, a decimal or a date given as text), leaves the formula without a value: a
// guessed value would be worse.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/xlsx/cell_ref.h"

namespace velto::xlsx {

// An error value of a cell ("#DIV/0!", "#VALUE!").
struct FormulaError {
  std::string code;
  friend bool operator==(const FormulaError&, const FormulaError&) = default;
};

// What a cell holds for a formula: nothing, a number (dates as their serial numbers), a text, a truth
// value or an error.
using FormulaValue = std::variant<std::monostate, double, std::string, bool, FormulaError>;

// The cells a formula reads.
class FormulaCells {
 public:
  virtual ~FormulaCells() = default;
  // The value of a cell of the named sheet (an empty name: the formula's own sheet); nullopt when it is
  // not known (no such sheet, a formula without a value, a circular reference).
  virtual std::optional<FormulaValue> value(std::string_view sheet, CellRef cell) = 0;
};

// The value of a formula (a leading "=" is allowed); nullopt for a formula outside what is known above
// or reading a cell whose value is not known.
std::optional<FormulaValue> evaluate_formula(std::string_view formula, FormulaCells& cells);

}  // namespace velto::xlsx
