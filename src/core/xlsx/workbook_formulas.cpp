/*
 * Computes the formulas flagged computed_on_save and stores their values in the cells. The pass
 * visits the loaded worksheets; evaluating a formula reads other cells through Cells, which leads
 * back into value_at and computed, so the formulas it depends on are finished first by recursion.
 * Results are remembered in states_ by sheet uid, row and column, so a formula read from many
 * places is evaluated once. An empty optional means "not known", which is different from a blank
 * cell.
 */
#include "core/xlsx/workbook_formulas.h"

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"

namespace velto::xlsx {
namespace {

const std::shared_ptr<spdlog::logger>& workbook_formulas_logger() {
  static const auto instance = log::get("velto.core.xlsx.workbook_formulas");
  return instance;
}

// Formulas reading formulas reading formulas...: deeper chains than this keep no value rather than
// exhaust the stack.
constexpr int kMaxFormulaChain = 200;

}  // namespace

// The cells as one formula reads them: its own sheet and the others of the workbook.
class WorkbookFormulas::Cells final : public FormulaCells {
 public:
  Cells(WorkbookFormulas& pass, SheetEntry& own, int depth) : pass_(pass), own_(own), depth_(depth) {}
  std::optional<FormulaValue> value(std::string_view sheet, CellRef cell) override {
    // A reference without a sheet name means the formula's own sheet. The depth grows by one for
    // each formula entered through another, not for each cell read.
    SheetEntry* entry = sheet.empty() ? &own_ : pass_.sheet_named(own_, sheet);
    if (!entry) return std::nullopt;
    return pass_.value_at(*entry, cell, depth_ + 1);
  }

 private:
  WorkbookFormulas& pass_;
  SheetEntry& own_;
  int depth_;
};

// Ignores letter case, as formulas do. A chartsheet or other kind gives nullptr, since
// core_.worksheet would throw TypeError for it.
SheetEntry* WorkbookFormulas::sheet_named(SheetEntry& own, std::string_view name) {
  if (name == own.name) return &own;
  const std::string folded = text::casefold(name);
  for (auto& e : core_.sheets)
    if (text::casefold(e.name) == folded) return e.kind == SheetKind::worksheet ? &e : nullptr;
  return nullptr;
}

std::optional<FormulaValue> WorkbookFormulas::value_at(SheetEntry& entry, CellRef cell, int depth) {
  Worksheet& sheet = core_.worksheet(entry);
  const CellStore::Cell* c = sheet.cells().find_cell(cell);
  // A cell without a record is known to be blank, so it gives an empty value and not nullopt.
  if (!c) return FormulaValue{};
  if (c->formula != CellStore::kNoFormula) {
    if (sheet.cells_.formula(c->formula).computed_on_save) return computed(entry, sheet, cell, depth);
    if (c->kind == CellStore::Kind::empty) return std::nullopt;  // read from a file without its value
  }
  using Kind = CellStore::Kind;
  switch (c->kind) {
    case Kind::empty: return FormulaValue{};
    case Kind::boolean: return FormulaValue{c->v.b};
    case Kind::integer: return FormulaValue{static_cast<double>(c->v.i)};
    case Kind::real: return FormulaValue{c->v.d};
    // Shared strings are indexes into the table of the workbook; the text kinds below index the
    // sheet's own store.
    case Kind::shared_string: return FormulaValue{core_.strings().text(c->v.index)};
    case Kind::inline_string:
    case Kind::formula_text: return FormulaValue{sheet.cells_.text(c->v.index)};
    case Kind::error: return FormulaValue{FormulaError{sheet.cells_.text(c->v.index)}};
  }
  return std::nullopt;
}

std::optional<FormulaValue> WorkbookFormulas::computed(SheetEntry& entry, Worksheet& sheet, CellRef cell, int depth) {
  const Key key{entry.uid, cell.row, cell.col};
  if (const auto it = states_.find(key); it != states_.end()) {
    // The entry is still running when evaluation comes back to it. With A1 reading B1 and B1
    // reading A1, the second visit to A1 ends here instead of recursing forever.
    if (it->second.running) return std::nullopt;  // a circular reference
    return it->second.value;
  }
  // Depth 200 is still evaluated, 201 is not. Nothing is recorded for the refused cell, so compute
  // can still evaluate it later from depth 0.
  if (depth > kMaxFormulaChain) return std::nullopt;
  states_[key] = State{};
  const std::string text = sheet.cells_.formula(sheet.cells_.find_cell(cell)->formula).text;
  Cells cells(*this, entry, depth);
  std::optional<FormulaValue> value = evaluate_formula(text, cells);
  // Fetched after the evaluation, which may itself have written other cells of this sheet.
  CellStore::Cell& target = sheet.cells_.cell_for_write(cell);
  using Kind = CellStore::Kind;
  // Clears the value of an earlier save first, so a formula that is not known now does not keep an
  // outdated result.
  target.kind = Kind::empty;
  if (!value) {
    if (not_known_++ == 0) first_not_known_ = entry.name + "!" + cell.to_string() + ": =" + text;
  } else if (const auto* d = std::get_if<double>(&*value)) {
    target.kind = Kind::real;
    target.v.d = *d;
  } else if (const auto* b = std::get_if<bool>(&*value)) {
    target.kind = Kind::boolean;
    target.v.b = *b;
  } else if (const auto* s = std::get_if<std::string>(&*value)) {
    target.kind = Kind::formula_text;
    target.v.index = sheet.cells_.add_text(*s);
  } else if (const auto* e = std::get_if<FormulaError>(&*value)) {
    target.kind = Kind::error;
    target.v.index = sheet.cells_.add_text(e->code);
  }
  State& state = states_[key];
  state.running = false;
  state.value = std::move(value);
  return state.value;
}

void WorkbookFormulas::compute() {
  for (auto& entry : core_.sheets) {
    if (entry.kind != SheetKind::worksheet || !entry.sheet || !entry.sheet->cells_loaded_) continue;
    Worksheet& sheet = *entry.sheet;
    const auto& rows = sheet.cells_.rows();
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t i = 0; i < rows[r].cells.size(); ++i) {
        // Indexes are used because computed writes into these same rows; it writes to cells that
        // exist already, so the counts stay the same.
        const CellStore::Cell& c = rows[r].cells[i];
        if (c.formula != CellStore::kNoFormula && sheet.cells_.formula(c.formula).computed_on_save)
          computed(entry, sheet, {rows[r].index, c.col}, 0);
      }
  }
  if (not_known_)
    VLOG_WARN(workbook_formulas_logger(),
              "Формул без вычисленного значения: {} (первая — {}); их значения вычислит программа электронных "
              "таблиц при открытии книги",
              not_known_, first_not_known_);
}

}  // namespace velto::xlsx
