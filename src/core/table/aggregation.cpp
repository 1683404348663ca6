/*
 * Reduces a column to one cell per group in a single pass over its rows, with group_of_row sending
 * each row to its group. Max, Min and First only choose a row per group and let Column::take copy
 * the cells, so the column's kind survives. Count, Sum and Mean build a new column from per-group
 * tallies. In every pass a row marked kNoRow or holding a null is skipped before its group number
 * is used as an index.
 */
#include "core/table/aggregation.h"

#include <fmt/format.h>

#include <cstdint>

#include "core/error/error.h"

namespace velto {
namespace {

using Groups = std::vector<std::size_t>;

// The row holding each group's wanted cell (kNoRow for a group without a non-null cell).
std::vector<std::size_t> chosen_rows(const Column& column, const Groups& group_of_row, std::size_t groups,
                                     int wanted_sign) {
  // The sign picks the rule: 1 keeps the greatest cell, -1 the least, 0 the first. The comparison
  // is strict, so a tie keeps the earlier row: for cells 3, 7, 7 with sign 1 row 1 replaces row 0,
  // and row 2 compares as 0 and is passed over.
  std::vector<std::size_t> best(groups, kNoRow);
  for (std::size_t r = 0; r < column.size(); ++r) {
    const std::size_t g = group_of_row[r];
    if (g == kNoRow || column.is_null(r)) continue;
    if (best[g] == kNoRow || (wanted_sign != 0 && column.compare_at(r, best[g]) * wanted_sign > 0)) best[g] = r;
  }
  return best;
}

// Starts each group at 0, so a group without values counts 0 rather than null.
Column counts(const Column& column, const Groups& group_of_row, std::size_t groups) {
  std::vector<std::int64_t> n(groups, 0);
  for (std::size_t r = 0; r < column.size(); ++r)
    if (group_of_row[r] != kNoRow && !column.is_null(r)) ++n[group_of_row[r]];
  Column out(ColumnType::Int);
  out.reserve(groups);
  for (const std::int64_t count : n) out.push_back(count);
  return out;
}

// Integers and reals are summed apart so that integer sums stay exact. any_real covers the whole
// column, not one group, because the result column has one kind.
struct NumericSums {
  std::vector<std::int64_t> whole;
  std::vector<double> real;
  std::vector<std::int64_t> count;
  bool any_real = false;
};

// Cells are read as values because a Text column may mix numbers, bools and texts. A text raises
// TypeError only in a row that belongs to a group.
NumericSums numeric_sums(const Column& column, const Groups& group_of_row, std::size_t groups, Aggregation aggregation) {
  NumericSums sums{std::vector<std::int64_t>(groups, 0), std::vector<double>(groups, 0.0),
                   std::vector<std::int64_t>(groups, 0)};
  for (std::size_t r = 0; r < column.size(); ++r) {
    const std::size_t g = group_of_row[r];
    if (g == kNoRow || column.is_null(r)) continue;
    Value scratch;
    const Value& cell = column.cell(r, scratch);
    if (const auto* d = std::get_if<double>(&cell)) {
      sums.real[g] += *d;
      sums.any_real = true;
    } else if (const auto* i = std::get_if<std::int64_t>(&cell)) {
      sums.whole[g] += *i;
    } else if (const auto* b = std::get_if<bool>(&cell)) {
      sums.whole[g] += *b ? 1 : 0;
    } else {
      throw TypeError(fmt::format("{} не применима к тексту '{}'", aggregation_name(aggregation),
                                  std::get<std::string>(cell)));
    }
    ++sums.count[g];
  }
  return sums;
}

}  // namespace

std::string_view aggregation_name(Aggregation aggregation) {
  switch (aggregation) {
    case Aggregation::Max: return "max";
    case Aggregation::Min: return "min";
    case Aggregation::Sum: return "sum";
    case Aggregation::Mean: return "mean";
    case Aggregation::First: return "first";
    case Aggregation::Count: return "count";
  }
  return "";
}

Column aggregate_column(const Column& column, Aggregation aggregation, const Groups& group_of_row,
                        std::size_t group_count) {
  switch (aggregation) {
    case Aggregation::Max: return column.take(chosen_rows(column, group_of_row, group_count, 1));
    case Aggregation::Min: return column.take(chosen_rows(column, group_of_row, group_count, -1));
    case Aggregation::First: return column.take(chosen_rows(column, group_of_row, group_count, 0));
    case Aggregation::Count: return counts(column, group_of_row, group_count);
    case Aggregation::Sum:
    case Aggregation::Mean: break;
  }
  const NumericSums sums = numeric_sums(column, group_of_row, group_count, aggregation);
  // The column's own kind counts too: a Float column of nulls sums to 0.0 in a Float column,
  // although no real was seen.
  const bool real = aggregation == Aggregation::Mean || sums.any_real || column.type() == ColumnType::Float;
  Column out(real ? ColumnType::Float : ColumnType::Int);
  out.reserve(group_count);
  for (std::size_t g = 0; g < group_count; ++g) {
    const double total = sums.real[g] + static_cast<double>(sums.whole[g]);
    if (aggregation == Aggregation::Mean) {
      // Divides by the non-null cells only: 1, 2.5 and a null give 3.5 / 2 = 1.75. A group with
      // count 0 gets a null instead of a division by zero.
      out.push_back(sums.count[g] ? Value(total / static_cast<double>(sums.count[g])) : Value{});
    } else if (real) {
      out.push_back(total);
    } else {
      // Takes the integer sum itself, since the double in total cannot hold every integer above
      // 2^53.
      out.push_back(sums.whole[g]);
    }
  }
  return out;
}

}  // namespace velto
