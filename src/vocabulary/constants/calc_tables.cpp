/*
 * Joins the NameTableCD member names into "I|U|S|SECTION|SECTION_IN_OTHER".
 */
#include "vocabulary/constants/calc_tables.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace velto {

std::string name_table_cd_all_value_for_find() { return fmt::format("{}", fmt::join(enum_names<NameTableCD>(), "|")); }

}  // namespace velto
