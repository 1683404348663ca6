#pragma once
// DataTable: the data frame of the program. Rows of model tables, work-database tables, sheets
// of workbooks and the result tables written into them all travel as DataTables.
//
// What a table holds
//  - Columns, in a fixed order, each a Column (column.h): a kind (Int = std::int64_t,
//    Float = double, Text = UTF-8 text and the permissive "object" kind, Bool) and one cell per
//    row, any of which may be null (std::monostate at the Value boundary). Int and Float stay
//    apart. A column's kind is declared or inferred from its values (integers with reals give
//    Float, other mixes Text) and widens when a value of another kind is put in. Storage is
//    typed: int64, double and bool vectors with a null mask, Values for Text.
//  - Column headings (column_key.h): every column has a ColumnKey, a tuple with one part per
//    heading level, outermost first; parts are Values, so a year in a heading stays a number.
//    Plain tables have one level and a key is a name ("Год"); a pivot has e.g.
//    ("i_max", 2025, "зима"). All keys of a table have the same number of parts (a key given
//    with fewer is filled up with empty texts) and are unique; heading levels may carry names.
//    Look-up (`find`, `position`, `column`): a key with all parts names one column; a shorter
//    key names the one column whose leading parts it matches (KeyError when none or several).
//  - Row labels (row_labels.h): one label per row in each of one or more levels, each level
//    optionally named; by default the range 0..n-1 in one unnamed level. Labels travel with
//    their rows through filters and sorts; every operation keeps the relative order of rows.
//
// Reading and building whole tables (database and workbook conversions)
//  - schema: keys(), heading_levels(), column(c).type(), labels();
//  - cells: column(c).is_null(r) with int_at / float_at / bool_at / object_at read the typed
//    storage without building Values; at(r, c) or column(c)[r] give one cell as a Value;
//  - building: from_rows, append_row per row (kinds widen as values arrive), or add_column with
//    Columns filled by push_back.
//
// Operations that make new tables are free functions, one header per kind: table_select.h
// (columns, rows, filters, duplicates), table_sort.h, table_join.h, table_concat.h,
// table_group.h (group-by and value counts), table_labels.h (columns to labels and back),
// table_reshape.h (spread and stack of levels), table_pivot.h, table_apply.h and
// table_format.h (plain-text tables for logs). This class holds the data and edits in place.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/table/column.h"
#include "core/table/column_key.h"
#include "core/table/row_labels.h"
#include "core/value/value.h"

namespace velto {

class DataTable;

// One row of a table seen in place.
class RowView {
 public:
  RowView(const DataTable& table, std::size_t row) : table_(&table), row_(row) {}

  std::size_t position() const { return row_; }
  std::size_t size() const;
  Value operator[](std::size_t column) const;
  Value operator[](const ColumnKey& key) const;
  Value label(std::size_t level = 0) const;
  Row values() const;
  const DataTable& table() const { return *table_; }

 private:
  const DataTable* table_;
  std::size_t row_;
};

class DataTable {
 public:
  // No columns, no rows, one heading level.
  DataTable() = default;
  // No columns; the rows are those of the labels.
  explicit DataTable(RowLabels labels) : labels_(std::move(labels)) {}

  // Rows of values in the order of the keys; kinds inferred per column. ValueError for a row of
  // another width.
  static DataTable from_rows(std::vector<ColumnKey> keys, const Rows& rows);
  // The same with declared kinds (TypeError when a value does not fit its column).
  static DataTable from_rows(std::vector<ColumnKey> keys, const std::vector<ColumnType>& types, const Rows& rows);
  // Columns of equal length, in order.
  static DataTable from_columns(std::vector<std::pair<ColumnKey, Column>> columns);

  // Shape.
  std::size_t row_count() const { return labels_.size(); }
  std::size_t column_count() const { return columns_.size(); }
  // No rows or no columns.
  bool empty() const { return row_count() == 0 || column_count() == 0; }

  // Headings.
  std::size_t heading_levels() const { return heading_levels_; }
  const std::vector<ColumnKey>& keys() const { return keys_; }
  const ColumnKey& key(std::size_t column) const { return keys_.at(column); }
  const std::vector<std::string>& heading_level_names() const { return heading_names_; }
  void set_heading_level_names(std::vector<std::string> names);
  // Replaces the heading of one column, or all headings (which may change the number of levels).
  void set_key(std::size_t column, ColumnKey key);
  void set_keys(std::vector<ColumnKey> keys);

  // Look-up; see the top of this header.
  std::optional<std::size_t> find(const ColumnKey& key) const;
  std::size_t position(const ColumnKey& key) const;
  bool contains(const ColumnKey& key) const { return find(key).has_value(); }
  // Every column whose leading parts match the key, in column order.
  std::vector<std::size_t> positions_under(const ColumnKey& prefix) const;

  // Schema and cells.
  const Column& column(std::size_t column) const { return columns_.at(column); }
  const Column& column(const ColumnKey& key) const { return columns_[position(key)]; }
  const std::vector<Column>& columns() const { return columns_; }
  ColumnType type(std::size_t column) const { return columns_.at(column).type(); }
  Value at(std::size_t row, std::size_t column) const;
  Value at(std::size_t row, const ColumnKey& key) const { return at(row, position(key)); }
  void set(std::size_t row, std::size_t column, Value value);

  // Rows.
  RowView row(std::size_t row) const;
  Row row_values(std::size_t row) const;
  // Appends a row of values in column order; labels too unless the labels are the default range.
  void append_row(const Row& values, const Row& labels = {});
  void reserve_rows(std::size_t rows);

  class RowIterator {
   public:
    using value_type = RowView;
    using difference_type = std::ptrdiff_t;
    RowIterator(const DataTable* table, std::size_t row) : table_(table), row_(row) {}
    RowView operator*() const { return RowView(*table_, row_); }
    RowIterator& operator++() {
      ++row_;
      return *this;
    }
    RowIterator operator++(int) {
      RowIterator before = *this;
      ++row_;
      return before;
    }
    bool operator==(const RowIterator& other) const { return row_ == other.row_; }

   private:
    const DataTable* table_;
    std::size_t row_;
  };
  RowIterator begin() const { return RowIterator(this, 0); }
  RowIterator end() const { return RowIterator(this, row_count()); }

  // Row labels.
  const RowLabels& labels() const { return labels_; }
  void set_labels(RowLabels labels);

  // Editing columns. Keys must be new; columns must have row_count() rows (the first column of
  // a table without columns and rows sets the number of rows).
  void add_column(ColumnKey key, Column column);
  void insert_column(std::size_t position, ColumnKey key, Column column);
  void replace_column(const ColumnKey& key, Column column);
  void remove_column(const ColumnKey& key);
  void remove_columns(const std::vector<ColumnKey>& keys);
  // Removes the column and hands it over.
  Column take_column(const ColumnKey& key);
  void rename_column(const ColumnKey& from, ColumnKey to);
  // Puts the columns in this order; every column must be named once.
  void reorder_columns(const std::vector<ColumnKey>& order);
  // Puts the value into every null cell of the column (widening its kind when needed).
  void fill_nulls(std::size_t column, const Value& value) { columns_.at(column).fill_nulls(value); }
  // Puts the columns in the order of their positions; every position must appear once.
  void permute_columns(const std::vector<std::size_t>& positions);
  // Passes every cell of the column through fn; the kind is inferred from the results.
  void transform_column(const ColumnKey& key, const std::function<Value(const Value&)>& fn);

  // Equal headings, heading level names, labels, kinds and identical cells.
  friend bool operator==(const DataTable& a, const DataTable& b);

 private:
  ColumnKey fitted_key(ColumnKey key) const;
  std::vector<std::size_t> positions_of_keys(const std::vector<ColumnKey>& keys) const;
  void check_new_key(const ColumnKey& key) const;
  void check_length(const ColumnKey& key, const Column& column) const;

  std::vector<ColumnKey> keys_;
  std::vector<Column> columns_;
  std::size_t heading_levels_ = 1;
  std::vector<std::string> heading_names_{std::string()};
  RowLabels labels_;
};

// Plain-text form of the table (table_format.h), also what test failures print.
std::ostream& operator<<(std::ostream& out, const DataTable& table);

}  // namespace velto
