#pragma once
// One table of the workspace: its columns (typed vectors of equal length), key, owning template and
// selection. Calculations read and write whole columns through the typed accessors.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/column.h"
#include "engine/store/row_selection.h"

namespace velto::engine {

class Table {
 public:
  Table(std::uint64_t id, std::string name);

  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }
  void set_description(std::string text) { description_ = std::move(text); }
  const std::string& key() const { return key_; }
  void set_key(std::string key);
  // The key fields of the comma list, blanks removed.
  const std::vector<std::string>& key_fields() const { return key_fields_; }
  const std::string& template_name() const { return template_name_; }
  void set_template_name(std::string name) { template_name_ = std::move(name); }

  std::size_t rows() const { return rows_; }
  int column_count() const { return static_cast<int>(columns_.size()); }
  Column& column(int index) { return *columns_[static_cast<std::size_t>(index)]; }
  const Column& column(int index) const { return *columns_[static_cast<std::size_t>(index)]; }
  // Index of the column, -1 when missing.
  int find(std::string_view name) const;
  Column* find_column(std::string_view name);
  const Column* find_column(std::string_view name) const;
  // The column; raises RastrEngineError naming the table and the column when it is missing.
  Column& column(std::string_view name);
  const Column& column(std::string_view name) const;
  // Index of the column with that id, trying `hint` first; -1 when it is gone.
  int index_of_id(std::uint64_t id, int hint) const;

  // The state of the columns as an expression linked to them sees it: this very table object and
  // each column's definition stamp. While it holds, the same names give the same columns with the
  // same formulas.
  std::vector<std::uint64_t> layout() const;
  bool has_layout(std::span<const std::uint64_t> layout) const;

  // Appends a column (defaults in every row); raises when the name is taken or empty.
  Column& add_column(ColumnDef def, std::uint64_t id);
  void rename_column(int index, const std::string& name);
  // Raises naming the table and column when a cell cannot be converted.
  void change_column_type(int index, ColumnType type);

  // Typed views for calculations; raise when the column is missing or kept in another form.
  std::span<const double> reals(std::string_view name) const;
  std::span<double> reals_mut(std::string_view name);
  std::span<const std::int64_t> ints(std::string_view name) const;
  std::span<std::int64_t> ints_mut(std::string_view name);
  std::span<const std::string> texts(std::string_view name) const;
  std::span<std::string> texts_mut(std::string_view name);
  // Stored numbers of an integer or real column, as reals.
  std::vector<double> numbers(std::string_view name) const;
  // Writes numbers into an integer (rounded) or real column; the size must match.
  void set_numbers(std::string_view name, std::span<const double> values);

  // One cell; raises naming the table and column when the value does not fit.
  Value get(int column, std::size_t row) const;
  void set(int column, std::size_t row, const Value& value);
  // One value at the rows (ascending or not), converted once.
  void set_rows(int column, std::span<const std::uint32_t> rows, const Value& value);
  // Raises RastrEngineError when the row is out of range.
  void check_row(long row) const;

  // Row changes; the selection follows them.
  void resize(std::size_t rows);
  void erase_flagged(const std::vector<char>& erase);
  void duplicate_row(std::size_t row);
  // All rows replaced: `rows` rows whose columns `targets` take `values` (same storage, moved
  // from) and whose other columns hold defaults; the selection becomes all rows.
  void replace_rows(std::size_t rows, const std::vector<int>& targets, std::vector<Column>& values);

  // A copy with the same ids; without rows when `with_rows` is false.
  std::unique_ptr<Table> clone(bool with_rows) const;

  RowSelection& selection() { return selection_; }
  const RowSelection& selection() const { return selection_; }

 private:
  Column& typed(std::string_view name, Storage storage);
  const Column& typed(std::string_view name, Storage storage) const;
  [[noreturn]] void fail_conversion(const Column& column, const std::string& value_text) const;

  std::uint64_t id_;
  std::uint64_t object_stamp_ = Column::new_stamp();
  std::string name_;
  std::string description_;
  std::string key_;
  std::vector<std::string> key_fields_;
  std::string template_name_;
  std::vector<std::unique_ptr<Column>> columns_;
  // (name, index) of every column, by name: a table has many columns and calculations look them up
  // by name all the time. A hit is checked against the column itself.
  std::vector<std::pair<std::string, int>> by_name_;
  void index_name(const std::string& name, int index);
  void unindex_name(const std::string& name);
  std::size_t rows_ = 0;
  RowSelection selection_;
};

// The comma list as names, blanks removed, empty items dropped.
std::vector<std::string> split_names(std::string_view list);

}  // namespace velto::engine
