#pragma once
// Whether one row of a violation table is a violation. The current and power tables list every
// loaded controlled element with its loading, so their row is a violation only when the loading
// exceeds 100 % of the permissible value of the level its situation is judged at; a row of the
// voltage, section and not-modelled kinds is a violation by its search. Every reader of the found
// or stored rows asks this test.

#include <cstddef>
#include <optional>
#include <string_view>

#include "vocabulary/constants/keys_breach.h"
#include "vocabulary/constants/level_control.h"

namespace velto {
class BaseBreachMeta;
class DataTable;
class RowView;
}  // namespace velto

namespace velto::contingency {

// The level a situation of the type is judged at: emergency values after a disturbance (О, РО,
// РРО), long-term values for the other types and without a type.
CalcNameDTN level_for_type_srs(std::optional<std::string_view> type_srs);

// The test itself, from the row's loadings in percent of the long-term and the emergency
// permissible value; an absent loading is no violation.
bool is_violation_row(KeysBreach kind, CalcNameDTN level, std::optional<double> loading_ddtn,
                      std::optional<double> loading_adtn);
// A stored row, its kind taken from the row.
bool is_violation_row(const BaseBreachMeta& row, CalcNameDTN level);
// A row of a found table of the kind named (a KeysBreach member name).
bool is_violation_row(std::string_view kind, const RowView& row, CalcNameDTN level);
// The rows of a found table of the kind named that are violations (the same test, one column read).
std::size_t violation_row_count(std::string_view kind, const DataTable& table, CalcNameDTN level);

}  // namespace velto::contingency
