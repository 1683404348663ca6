#pragma once
// Reductions of the cells of each group of rows to one value.
//
// Nulls are passed over. Max and Min use the order of cell values (numbers by value, texts by
// code points, numbers before texts) and keep the column's kind; First is the first non-null
// cell. A group without a non-null cell gives null, except Count (0) and Sum (0). Sum and Mean
// need numbers (TypeError for a text); Sum of integers or bools is Int, Mean is Float.

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/table/column.h"

namespace velto {

enum class Aggregation { Max, Min, Sum, Mean, First, Count };

std::string_view aggregation_name(Aggregation aggregation);

// One cell per group: group_of_row gives each row's group (kNoRow for rows left out).
Column aggregate_column(const Column& column, Aggregation aggregation, const std::vector<std::size_t>& group_of_row,
                        std::size_t group_count);

}  // namespace velto
