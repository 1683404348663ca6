#pragma once
// One column of a table: a kind and one cell per row, any of which may be null.
//
// Storage follows the kind, so that large tables stay small and copies stay cheap: an Int
// column keeps std::int64_t values, a Float column doubles, a Bool column bytes, each with a
// null mask; a Text column keeps Values (texts and nulls). A Text column is also the permissive
// "object" kind: when values of different kinds meet in one column, the column becomes Text and
// keeps every value as given.
//
// How the kind is set:
//  - declared (Column(type) or Column(type, values)): values must be of that kind (integers are
//    accepted by a Float column and stored as reals; a Text column accepts anything), otherwise
//    TypeError;
//  - inferred (from_values, or a default-constructed column): integers and reals give Float,
//    one kind gives that kind, any other mix gives Text; a column without any value is Text
//    until its first value arrives, which then decides the kind;
//  - appending or setting a value of another kind widens the column as inference would
//    (Int to Float converts the stored integers; any other mix becomes Text).
//
// Reading: operator[] gives a cell as a Value; cell() gives a reference without copying texts;
// is_null() with int_at() / float_at() / bool_at() / object_at() read typed storage directly.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <vector>

#include "core/table/column_type.h"
#include "core/value/value.h"

namespace velto {

// Row position that stands for "no row": taking it gives a null cell.
inline constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();

class Column {
 public:
  // No values yet; the first value decides the kind (Text until then).
  Column() = default;
  // Declared kind, no values.
  explicit Column(ColumnType type);
  // Declared kind; TypeError when a value does not fit it.
  Column(ColumnType type, const std::vector<Value>& values);
  // Kind inferred from the values.
  static Column from_values(const std::vector<Value>& values);
  // Columns of one kind without nulls, built in one piece.
  static Column from_integers(std::vector<std::int64_t> values);
  static Column from_reals(std::vector<double> values);
  static Column from_texts(std::vector<std::string> values);
  Column(std::initializer_list<Value> values) : Column(from_values(std::vector<Value>(values))) {}

  ColumnType type() const { return type_; }
  // True while the kind was inferred and no value has decided it yet.
  bool type_undecided() const { return undecided_; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Cells.
  bool is_null(std::size_t row) const {
    return typed() ? !nulls_.empty() && nulls_[row] != 0 : is_empty(objects_[row]);
  }
  Value operator[](std::size_t row) const;
  // The same, IndexError outside the column.
  Value at(std::size_t row) const;
  // The stored cell of a Text column, or `scratch` set to the cell: reads without copying texts.
  const Value& cell(std::size_t row, Value& scratch) const;
  std::vector<Value> values() const;
  // Typed reads of a non-null cell of the column's own kind.
  std::int64_t int_at(std::size_t row) const { return ints_[row]; }
  double float_at(std::size_t row) const { return reals_[row]; }
  bool bool_at(std::size_t row) const { return flags_[row] != 0; }
  const Value& object_at(std::size_t row) const { return objects_[row]; }

  // Cells compared and hashed in place, under the order of cell values (value_order.h).
  int compare_at(std::size_t row, const Column& other, std::size_t other_row) const;
  int compare_at(std::size_t a, std::size_t b) const { return compare_at(a, *this, b); }
  std::size_t hash_at(std::size_t row) const;

  void reserve(std::size_t rows);
  // Appends one cell, widening the kind when needed.
  void push_back(Value value);
  // Replaces one cell, widening the kind when needed; IndexError outside the column.
  void set(std::size_t row, Value value);
  // Appends the cells of another column, widening the kind when needed.
  void append(const Column& other);
  void append_nulls(std::size_t count);
  // Puts the value into every null cell, widening the kind when needed.
  void fill_nulls(const Value& value);

  std::size_t null_count() const;
  bool all_null() const { return null_count() == size_; }

  // A column of the same kind without values.
  Column empty_like() const;
  // The cells at the given rows, in that order; kNoRow gives a null.
  Column take(std::span<const std::size_t> rows) const;
  // Every value converted to the kind (nulls stay null): numbers parse from text, reals truncate
  // to integers, texts are the fixed text forms. ValueError when a value does not convert.
  Column astype(ColumnType type) const;
  // The column with every value passed through fn; the kind is inferred from the results.
  Column map(const std::function<Value(const Value&)>& fn) const;
  // Distinct non-null values in order of first appearance (1 and 1.0 are one value).
  std::vector<Value> distinct_values() const;

  // Same kind and identical cells (NaN identical to NaN).
  friend bool operator==(const Column& a, const Column& b);

 private:
  bool typed() const { return type_ != ColumnType::Text; }
  void widen_for(ColumnType incoming);
  void grow_by_one();
  void store(std::size_t row, Value value);
  void mark_null(std::size_t row);

  ColumnType type_ = ColumnType::Text;
  bool undecided_ = true;
  std::size_t size_ = 0;
  std::vector<std::int64_t> ints_;    // Int
  std::vector<double> reals_;         // Float
  std::vector<std::uint8_t> flags_;   // Bool
  std::vector<Value> objects_;        // Text
  std::vector<std::uint8_t> nulls_;   // Int, Float, Bool: 1 where null; empty while there is none
};

}  // namespace velto
