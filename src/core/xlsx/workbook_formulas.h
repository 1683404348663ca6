#pragma once
// Before a workbook is saved: the values of the formulas set through Worksheet::set_formula, computed
// across the sheets of the workbook, every formula after the cells it reads, and stored beside the
// formulas, so that readers that never recalculate show them. A formula the evaluator does not know
// keeps no value (a spreadsheet program computes it on opening); such formulas are logged once per save.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/formula_eval.h"

namespace velto::xlsx {

class WorkbookCore;
class Worksheet;
struct SheetEntry;

class WorkbookFormulas {
 public:
  explicit WorkbookFormulas(WorkbookCore& core) : core_(core) {}
  void compute();

 private:
  class Cells;
  using Key = std::tuple<std::size_t, std::uint32_t, std::uint32_t>;  // sheet uid, row, column
  struct State {
    bool running = true;
    std::optional<FormulaValue> value;
  };

  // The value a formula reads in a cell; nullopt when it is not known.
  std::optional<FormulaValue> value_at(SheetEntry& entry, CellRef cell, int depth);
  std::optional<FormulaValue> computed(SheetEntry& entry, Worksheet& sheet, CellRef cell, int depth);
  SheetEntry* sheet_named(SheetEntry& own, std::string_view name);

  WorkbookCore& core_;
  std::map<Key, State> states_;
  std::size_t not_known_ = 0;
  std::string first_not_known_;
};

}  // namespace velto::xlsx
