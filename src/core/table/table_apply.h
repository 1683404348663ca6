#pragma once
// Values computed from whole rows.

#include <functional>

#include "core/table/data_table.h"

namespace velto {

// One cell per row from fn; the kind is inferred from the results. Add it with add_column.
Column apply_rows(const DataTable& table, const std::function<Value(const RowView&)>& fn);

}  // namespace velto
