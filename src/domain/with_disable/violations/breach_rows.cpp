#include "domain/with_disable/violations/breach_rows.h"

#include <string>
#include <vector>

#include "domain/with_disable/violations/breach.h"
#include "vocabulary/counter_id/counter_id.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {

std::size_t add_breach_rows(const Breach& breach, SaveInfo& store) {
  const Row ids{Value{CounterID::get_id("rm_id")}, Value{CounterID::get_id("comb_id")},
                Value{CounterID::get_id("action_id")}};
  std::size_t added = 0;
  for (const auto& [name, violation] : breach.violations()) {
    if (!violation->exist || !violation->violation) continue;
    const DataTable& frame = *violation->violation;
    std::vector<std::string> columns;
    for (const auto& key : frame.keys()) columns.push_back(key.name());
    columns.insert(columns.end(), {"rm_id", "comb_id", "action_id"});
    Rows rows(frame.row_count());
    for (Row& row : rows) row.reserve(columns.size());
    // Column by column: each column is resolved once, not once per cell.
    for (std::size_t c = 0; c < frame.column_count(); ++c) {
      const Column& column = frame.column(c);
      for (std::size_t r = 0; r < rows.size(); ++r) rows[r].push_back(column[r]);
    }
    for (Row& row : rows) row.insert(row.end(), ids.begin(), ids.end());
    added += rows.size();
    store.add_rows(name, columns, std::move(rows));
  }
  return added;
}

}  // namespace velto
