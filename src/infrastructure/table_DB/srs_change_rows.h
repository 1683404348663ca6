#pragma once
// The rows of "SRS_Changes": one per element of a combination, with the ids first, written alike
// by SRSChangesDB::save_combination and SRSChangesCollector.

#include <cstdint>

#include "core/table/data_table.h"
#include "vocabulary/calc/combination_contract.h"

namespace velto {

// Appends one row per (role, element) pair of the combination's element map, in that order.
void append_srs_change_rows(Rows& rows, const IManagerCombination& mg_comb, std::int64_t rm_id, std::int64_t comb_id,
                            std::int64_t action_id);

// The rows as a table with the columns of "SRS_Changes" in order: "rm_id", "comb_id",
// "action_id", then the element's columns.
DataTable srs_change_table(const Rows& rows);

}  // namespace velto
