/*
 * Serves the note section's requests by forwarding each of them to the static builders of BalanceQ
 * and RangeU; the object holds no state of its own, and an empty optional from a builder reaches
 * the section unchanged.
 */
#include "domain/calc/brm/brm_section_tables.h"

#include "domain/calc/brm/balance_q.h"
#include "domain/calc/brm/range_u.h"

namespace velto::brm {

std::optional<notes::Node> BrmSectionTables::balance_table() const { return BalanceQ::build_word_table_data(); }
std::optional<notes::WordTablesByYear> BrmSectionTables::balance_tables_by_year() const {
  return BalanceQ::build_word_tables_by_year();
}
std::optional<notes::Node> BrmSectionTables::voltage_table() const { return RangeU::build_word_table_data(); }
std::optional<notes::WordTablesByYear> BrmSectionTables::voltage_tables_by_year() const {
  return RangeU::build_word_tables_by_year();
}
std::int64_t BrmSectionTables::min_voltage_class() const { return RangeU::get_min_voltage_class(); }

}  // namespace velto::brm
