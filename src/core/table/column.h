#pragma once
// One column of a table: a kind and one cell value per row, any of which may be null.
//
// The cells are kept as Values of the column's kind (an Int column holds std::int64_t or null, a
// Float column double or null, and so on), so that readers get a reference to the stored cell
// without conversion. A Text column is also the permissive "object" kind: when values of
// different kinds meet in one column, the column becomes Text and keeps every value as given.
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

#include <cstddef>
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
  Column(ColumnType type, std::vector<Value> values);
  // Kind inferred from the values.
  static Column from_values(std::vector<Value> values);
  Column(std::initializer_list<Value> values) : Column(from_values(std::vector<Value>(values))) {}

  ColumnType type() const { return type_; }
  // True while the kind was inferred and no value has decided it yet.
  bool type_undecided() const { return undecided_; }

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  const Value& operator[](std::size_t row) const { return values_[row]; }
  const Value& at(std::size_t row) const;
  const std::vector<Value>& values() const { return values_; }
  std::vector<Value> release() && { return std::move(values_); }

  void reserve(std::size_t rows) { values_.reserve(rows); }
  // Appends one cell, widening the kind when needed.
  void push_back(Value value);
  // Replaces one cell, widening the kind when needed.
  void set(std::size_t row, Value value);
  // Grows with nulls or shrinks to the given number of rows.
  void resize(std::size_t rows) { values_.resize(rows); }

  std::size_t null_count() const;
  bool all_null() const { return null_count() == size(); }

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

  // Same kind and identical cells.
  friend bool operator==(const Column& a, const Column& b);

 private:
  void widen_for(ColumnType incoming);
  Value fitted(Value value) const;

  ColumnType type_ = ColumnType::Text;
  bool undecided_ = true;
  std::vector<Value> values_;
};

}  // namespace velto
