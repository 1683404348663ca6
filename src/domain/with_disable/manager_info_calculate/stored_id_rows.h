#pragma once
// The walk shared by the info managers: the rows of one stored table with their id columns as integers.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/table/data_table.h"

namespace velto::manager_info_calculate {

// Calls `visit` with the ids (in the order of `id_columns`) and the row for every row of `df`, in table order.
void for_each_id_row(const DataTable& df, const std::vector<std::string_view>& id_columns,
                     const std::function<void(const std::vector<std::int64_t>& ids, const RowView& row)>& visit);

}  // namespace velto::manager_info_calculate
