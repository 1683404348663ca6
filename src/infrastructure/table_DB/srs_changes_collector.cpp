/*
 * Collects combination rows in one buffer per process and hands them to SRSChangesDB as a single
 * table. The static methods all forward to that buffer, so rows from separate add calls wait
 * together until flush or clear.
 */
#include "infrastructure/table_DB/srs_changes_collector.h"

#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/collector_buffer.h"
#include "infrastructure/table_DB/srs_change_rows.h"

namespace velto {
namespace {

CollectorBuffer<Row>& srs_changes_buffer() {
  // Built on first use, so it does not depend on the order in which static objects of other source
  // files are initialised.
  static CollectorBuffer<Row> instance("SRSChangesCollector", std::string(SRSChangesDB::name),
                                       log::get("velto.infrastructure.table_DB.srs_changes_collector"));
  return instance;
}

}  // namespace

void SRSChangesCollector::add(const IManagerCombination& mg_comb, std::int64_t rm_id, std::int64_t comb_id,
                              std::int64_t action_id) {
  srs_changes_buffer().add([&](Rows& rows) { append_srs_change_rows(rows, mg_comb, rm_id, comb_id, action_id); });
}

void SRSChangesCollector::flush() {
  // The runner switches saving per model; a flush between two disconnection panels must not
  // switch it back on for the second one.
  srs_changes_buffer().flush([](const Rows& rows) { SRSChangesDB::add_df(srs_change_table(rows)); }, true);
}

void SRSChangesCollector::clear() { srs_changes_buffer().clear(); }

std::size_t SRSChangesCollector::count() { return srs_changes_buffer().count(); }

void SRSChangesCollector::enable_saving(bool enabled) { srs_changes_buffer().enable_saving(enabled); }

bool SRSChangesCollector::is_enabled() { return srs_changes_buffer().is_enabled(); }

}  // namespace velto
