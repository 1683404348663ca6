#pragma once
// The static pivot of a data table as the program writes it: the maximum of each data field per row key
// and column key, "-" where there is none. With several data fields their captions form the level
// "Данные", kept in the rows (one row per data field) or, with `data_in_rows` false, in the columns.

#include <string_view>

#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"

namespace velto {

// Text of the level that holds the captions of several data fields.
inline constexpr std::string_view kPivotDataLevel = "Данные";
// Text of a pivot cell without a value.
inline constexpr std::string_view kPivotNoValue = "-";

// The pivot of `data` described by `config` (the description is taken as valid). An empty table when no
// row of `data` gives a value.
DataTable compute_frame_pivot(const DataTable& data, const PivotTaskConfig& config);

}  // namespace velto
