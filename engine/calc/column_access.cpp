/*
 * Reads and writes single table cells as doubles whatever the column's storage, giving the
 * fallback or doing nothing where the column or row is missing.
 */
#include "engine/calc/column_access.h"

#include <charconv>
#include <cmath>

namespace velto::engine::calc {

double text_number(const std::string& text, double fallback) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  double value = 0;
  // Parsing stops at the first character that does not fit, so "12.5 x" gives 12.5. Empty,
  // non-numeric or out-of-range text gives the fallback.
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() ? value : fallback;
}

double cell_number(const Table& table, std::string_view name, std::size_t row, double fallback) {
  const Column* column = table.find_column(name);
  if (!column || row >= table.rows()) return fallback;
  switch (column->storage()) {
    case Storage::Real: return column->reals()[row];
    case Storage::Int: return static_cast<double>(column->ints()[row]);
    case Storage::Text: return text_number(column->texts()[row], fallback);
  }
  return fallback;
}

void write_cell(Table& table, std::string_view name, std::size_t row, double value) {
  Column* column = table.find_column(name);
  if (!column || column->is_formula() || row >= table.rows()) return;
  // llround has no defined result for NaN or infinity, so these become 0 first. A text column
  // matches neither branch and stays unchanged.
  const double x = std::isfinite(value) ? value : 0.0;
  if (column->storage() == Storage::Real) column->reals()[row] = x;
  else if (column->storage() == Storage::Int) column->ints()[row] = static_cast<std::int64_t>(std::llround(x));
}

}  // namespace velto::engine::calc
