#pragma once
// Whole-column copies between model tables and the plain records of the calculations. Each column is
// looked up once per call and then walked as its typed vector. A column the table lacks reads as the
// fallback and is skipped on write; a number read from a text column is its parsed value or the
// fallback; a value written to an integer column is rounded.

#include "engine/store/table.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velto::engine::calc {

double text_number(const std::string& text, double fallback);

// One cell as a number; the fallback when the column or the row is missing.
double cell_number(const Table& table, std::string_view name, std::size_t row, double fallback);

// Calls set(row, value) for every row of a numeric column; a missing column gives the fallback.
template <class Set>
void read_column_by(const Table& table, std::string_view name, double fallback, Set set) {
  const Column* column = table.find_column(name);
  const std::size_t n = table.rows();
  if (!column) {
    for (std::size_t i = 0; i < n; ++i) set(i, fallback);
    return;
  }
  switch (column->storage()) {
    case Storage::Real: {
      const auto& v = column->reals();
      for (std::size_t i = 0; i < n; ++i) set(i, v[i]);
      break;
    }
    case Storage::Int: {
      const auto& v = column->ints();
      for (std::size_t i = 0; i < n; ++i) set(i, static_cast<double>(v[i]));
      break;
    }
    case Storage::Text: {
      const auto& v = column->texts();
      for (std::size_t i = 0; i < n; ++i) set(i, text_number(v[i], fallback));
      break;
    }
  }
}

// Reads a column into one field of records (one record per row).
template <class Record, class Field>
void read_column(const Table& table, std::string_view name, std::vector<Record>& records, Field Record::*field,
                 Field fallback) {
  read_column_by(table, name, static_cast<double>(fallback), [&](std::size_t i, double v) {
    if (i < records.size()) records[i].*field = static_cast<Field>(v);
  });
}

// Writes a value computed per row into a real or integer column; a non-finite value is written as 0.
template <class ValueOf>
void write_column_by(Table& table, std::string_view name, ValueOf value_of) {
  Column* column = table.find_column(name);
  if (!column || column->is_formula()) return;
  const std::size_t n = table.rows();
  if (column->storage() == Storage::Real) {
    auto& v = column->reals_to_overwrite();
    for (std::size_t i = 0; i < n; ++i) {
      const double x = value_of(i);
      v[i] = std::isfinite(x) ? x : 0.0;
    }
  } else if (column->storage() == Storage::Int) {
    auto& v = column->ints();
    for (std::size_t i = 0; i < n; ++i) {
      const double x = value_of(i);
      v[i] = std::isfinite(x) ? static_cast<std::int64_t>(std::llround(x)) : 0;
    }
  }
}

// A single row's value as a deferred real column gives it: a value that is not finite reads as 0.
template <class CellOf>
Column::DeferredCell finite_cell(CellOf cell_of) {
  if constexpr (std::is_null_pointer_v<CellOf>) {
    return {};
  } else {
    return [cell_of = std::move(cell_of)](std::size_t i) {
      const double x = cell_of(i);
      return std::isfinite(x) ? x : 0.0;
    };
  }
}

// As write_column_by, but a real column's values are computed only when it is first read
// (Column::defer_reals), so `value_of` must own what it reads; an integer column is written at once.
// With `cell_of` (a single row's value, equal to value_of's) a few cells read are computed alone.
template <class ValueOf, class CellOf = std::nullptr_t>
void defer_column_by(Table& table, std::string_view name, ValueOf value_of, CellOf cell_of = nullptr) {
  Column* column = table.find_column(name);
  if (!column || column->is_formula()) return;
  if (column->storage() != Storage::Real) {
    write_column_by(table, name, value_of);
    return;
  }
  column->defer_reals(
      [value_of = std::move(value_of)](std::vector<double>& v) {
        for (std::size_t i = 0; i < v.size(); ++i) {
          const double x = value_of(i);
          v[i] = std::isfinite(x) ? x : 0.0;
        }
      },
      finite_cell(std::move(cell_of)));
}

// As defer_column_by, with a real column's values filled at once by `fill` (given the column sized to
// the rows), which gives only finite values: they are not looked over again. An integer column is
// written at once from the filled values.
template <class Fill, class CellOf = std::nullptr_t>
void defer_column_filled(Table& table, std::string_view name, Fill fill, CellOf cell_of = nullptr) {
  Column* column = table.find_column(name);
  if (!column || column->is_formula()) return;
  if (column->storage() != Storage::Real) {
    std::vector<double> values(table.rows());
    fill(values);
    write_column_by(table, name, [&values](std::size_t i) { return values[i]; });
    return;
  }
  column->defer_reals(std::move(fill), finite_cell(std::move(cell_of)));
}

// Writes one cell of a real or integer column as write_column_by does; a missing column or row is skipped.
void write_cell(Table& table, std::string_view name, std::size_t row, double value);

// Writes one field of every record into the column (records and rows in the same order).
template <class Record, class Field>
void write_column(Table& table, std::string_view name, const std::vector<Record>& records, Field Record::*field) {
  write_column_by(table, name, [&](std::size_t i) {
    return i < records.size() ? static_cast<double>(records[i].*field) : 0.0;
  });
}

}  // namespace velto::engine::calc
