#pragma once
// The rows of a stored violation table that are violations. The current and power tables store every
// loaded controlled element, so their rows are read by a cursor and only those over the limit of the
// level their situation is judged at are kept; the other kinds are violations by their search.

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "core/table/data_table.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto {

// The violation rows of the stored table of the kind; empty when the table does not exist or holds none.
DataTable stored_violation_rows(KeysBreach kind, const std::string& stored_table);

// The (rm_id, comb_id) pairs that have rows in the stored table, violations or not (read by query).
std::set<std::pair<std::int64_t, std::int64_t>> stored_combinations_of(const std::string& stored_table);

}  // namespace velto
