#pragma once
// One column of a table: its definition and its values as one typed vector.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/store/column_def.h"

namespace velto::engine {

class Column {
 public:
  Column(std::uint64_t id, ColumnDef def, std::size_t rows);

  std::uint64_t id() const { return id_; }
  const ColumnDef& def() const { return def_; }
  ColumnDef& def() {
    touch();
    redefine();
    return def_;
  }
  const std::string& name() const { return def_.name; }
  ColumnType type() const { return def_.type; }
  Storage storage() const { return storage_; }
  bool is_formula() const { return !def_.formula.empty(); }
  std::size_t size() const;

  // The column's state of change: every writable access takes a stamp never given before (to any
  // column), and a copy keeps it, so two columns of one id with one stamp hold the same values. A
  // calculation compares stamps to keep what it read of its tables.
  std::uint64_t stamp() const { return stamp_; }
  // The same for the definition alone (name, type, formula, reference): what an expression linked to
  // the column relies on. A new column takes a new one, a copy keeps it.
  std::uint64_t def_stamp() const { return def_stamp_; }
  // A stamp never given before.
  static std::uint64_t new_stamp();

  std::vector<std::int64_t>& ints() {
    touch();
    return ints_;
  }
  const std::vector<std::int64_t>& ints() const { return ints_; }
  std::vector<double>& reals() {
    settle();
    touch();
    return reals_;
  }
  const std::vector<double>& reals() const {
    settle();
    return reals_;
  }
  // Values of a real column computed only when something first reads or changes them: results that
  // callers seldom read (the polar forms of short-circuit branch currents). `fill` gets the values,
  // sized to the rows, and runs at most once; overwriting the whole column or deferring anew drops
  // it. A column is not read from several threads at once, so a read may run the fill.
  // With `cell` (the value the fill gives one row), reading single cells (get, number) computes
  // them alone while they are few against the rows (the branch currents at one node), and only
  // more of them run the fill.
  using DeferredReals = std::function<void(std::vector<double>&)>;
  using DeferredCell = std::function<double(std::size_t)>;
  void defer_reals(DeferredReals fill, DeferredCell cell = nullptr);
  // The values of a real column for writing every row anew (drops a deferred fill unrun).
  std::vector<double>& reals_to_overwrite() {
    drop_deferred();
    touch();
    return reals_;
  }
  std::vector<std::string>& texts() {
    touch();
    return texts_;
  }
  const std::vector<std::string>& texts() const { return texts_; }

  // Stored value (formula columns keep whatever was stored; the evaluator computes them).
  Value get(std::size_t row) const;
  // Numeric view of a stored cell; a text cell that is no number reads as 0.
  double number(std::size_t row) const;
  // Throws CellConversionError when the value does not fit the type.
  void set(std::size_t row, const Value& value);
  // The same value at every row of `rows`, converted once; nothing changes for no rows.
  void set_rows(std::span<const std::uint32_t> rows, const Value& value);

  // Default of a new cell.
  std::int64_t default_int() const;
  double default_real() const;
  std::string default_text() const;

  void resize(std::size_t rows);
  // Removes the rows flagged in `erase` (one flag per row).
  void erase_flagged(const std::vector<char>& erase);
  // Inserts a copy of row `from` at `at` (at <= size).
  void insert_copy(std::size_t from, std::size_t at);
  // Moves the cells of row `from` of `other` (same storage) into row `to`.
  void copy_cell_from(const Column& other, std::size_t from, std::size_t to);
  // Whether row `row` holds the very cell of row `from` of `other` (same storage; reals bit for bit).
  bool same_cell(std::size_t row, const Column& other, std::size_t from) const;
  // The first `rows` cells of `other` (same storage) copied over those of this column that differ
  // from them as same_cell tells; the stamp changes only when a cell is written.
  void copy_differing_cells(const Column& other, std::size_t rows);
  // Changes the type, converting every cell; throws CellConversionError and then keeps the old type.
  void change_type(ColumnType type);
  void rename(std::string name) {
    touch();
    redefine();
    def_.name = std::move(name);
  }
  // Replaces the values by those of a column of the same storage and size.
  void take_values(Column&& other);

  // The texts a text formula gave at rows, kept for the evaluator while the stamps of what it read
  // hold (`inputs`: the table's rows, the formula column's stamp, those of the columns it reads): the
  // keys and names of a table are read again after every regime, and their inputs seldom change.
  // Like a deferred fill, it is filled by reads (a column is not read from several threads at once).
  struct KeptTexts {
    std::vector<std::uint64_t> inputs;
    std::vector<std::string> texts;
    std::vector<char> known;
  };
  KeptTexts& kept_texts() const { return kept_texts_; }
  // The numbers a formula gave at every row, kept the same way (`inputs` also hold those of the
  // formulas it reads): the searches after a regime read the same loadings, and the limits they
  // divide by do not change between regimes. A stored integer column keeps its numbers as reals
  // there for the column-wise evaluator (`inputs`: the rows and its stamp).
  struct KeptNumbers {
    std::vector<std::uint64_t> inputs;
    std::vector<double> values;
  };
  KeptNumbers& kept_numbers() const { return kept_numbers_; }

 private:
  std::uint64_t id_;
  std::uint64_t stamp_ = new_stamp();
  std::uint64_t def_stamp_ = new_stamp();
  ColumnDef def_;
  Storage storage_;
  void touch() { stamp_ = new_stamp(); }
  void redefine() { def_stamp_ = new_stamp(); }
  void settle() const {
    if (deferred_) run_deferred();
  }
  void run_deferred() const;
  void drop_deferred() {
    deferred_ = nullptr;
    deferred_cell_ = nullptr;
  }
  // A deferred cell computed alone, when cells may still be computed so; else the fill runs.
  std::optional<double> deferred_cell(std::size_t row) const;

  std::vector<std::int64_t> ints_;
  mutable std::vector<double> reals_;  // filled late by deferred_
  std::vector<std::string> texts_;
  mutable DeferredReals deferred_;
  mutable DeferredCell deferred_cell_;
  mutable std::size_t cells_computed_ = 0;
  mutable KeptTexts kept_texts_;
  mutable KeptNumbers kept_numbers_;
};

}  // namespace velto::engine
