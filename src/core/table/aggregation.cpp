#include "core/table/aggregation.h"

#include <fmt/format.h>

#include <cstdint>

#include "core/error/error.h"
#include "core/table/value_order.h"

namespace velto {
namespace {

using Groups = std::vector<std::size_t>;

Column extreme(const Column& column, const Groups& group_of_row, std::size_t groups, int wanted_sign) {
  std::vector<Value> best(groups);
  for (std::size_t r = 0; r < column.size(); ++r) {
    const std::size_t g = group_of_row[r];
    const Value& cell = column[r];
    if (g == kNoRow || is_empty(cell)) continue;
    if (is_empty(best[g]) || compare_values(cell, best[g]) * wanted_sign > 0) best[g] = cell;
  }
  Column out = column.empty_like();
  out.reserve(groups);
  for (auto& v : best) out.push_back(std::move(v));
  return out;
}

Column first_cells(const Column& column, const Groups& group_of_row, std::size_t groups) {
  std::vector<Value> first(groups);
  for (std::size_t r = 0; r < column.size(); ++r) {
    const std::size_t g = group_of_row[r];
    if (g != kNoRow && is_empty(first[g])) first[g] = column[r];
  }
  Column out = column.empty_like();
  out.reserve(groups);
  for (auto& v : first) out.push_back(std::move(v));
  return out;
}

Column counts(const Column& column, const Groups& group_of_row, std::size_t groups) {
  std::vector<std::int64_t> n(groups, 0);
  for (std::size_t r = 0; r < column.size(); ++r)
    if (group_of_row[r] != kNoRow && !is_empty(column[r])) ++n[group_of_row[r]];
  std::vector<Value> out(n.begin(), n.end());
  return Column(ColumnType::Int, std::move(out));
}

struct NumericSums {
  std::vector<std::int64_t> whole;
  std::vector<double> real;
  std::vector<std::int64_t> count;
  bool any_real = false;
};

NumericSums numeric_sums(const Column& column, const Groups& group_of_row, std::size_t groups, Aggregation aggregation) {
  NumericSums sums{std::vector<std::int64_t>(groups, 0), std::vector<double>(groups, 0.0),
                   std::vector<std::int64_t>(groups, 0)};
  for (std::size_t r = 0; r < column.size(); ++r) {
    const std::size_t g = group_of_row[r];
    const Value& cell = column[r];
    if (g == kNoRow || is_empty(cell)) continue;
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
    case Aggregation::Max: return extreme(column, group_of_row, group_count, 1);
    case Aggregation::Min: return extreme(column, group_of_row, group_count, -1);
    case Aggregation::First: return first_cells(column, group_of_row, group_count);
    case Aggregation::Count: return counts(column, group_of_row, group_count);
    case Aggregation::Sum:
    case Aggregation::Mean: break;
  }
  const NumericSums sums = numeric_sums(column, group_of_row, group_count, aggregation);
  const bool real = aggregation == Aggregation::Mean || sums.any_real || column.type() == ColumnType::Float;
  std::vector<Value> out(group_count);
  for (std::size_t g = 0; g < group_count; ++g) {
    const double total = sums.real[g] + static_cast<double>(sums.whole[g]);
    if (aggregation == Aggregation::Mean) {
      if (sums.count[g]) out[g] = total / static_cast<double>(sums.count[g]);
    } else if (real) {
      out[g] = total;
    } else {
      out[g] = sums.whole[g];
    }
  }
  return Column(real ? ColumnType::Float : ColumnType::Int, std::move(out));
}

}  // namespace velto
