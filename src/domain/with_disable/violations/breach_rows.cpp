/*
 * Appends each found table to the store under its kind's name, with one set of situation ids read
 * at the start, so the counters must already stand at the regime being saved.
 */
#include "domain/with_disable/violations/breach_rows.h"

#include "domain/with_disable/violations/breach.h"
#include "vocabulary/counter_id/counter_id.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {

std::size_t add_breach_rows(const Breach& breach, SaveInfo& store) {
  const RowInfo ids{{"rm_id", Value{CounterID::get_id("rm_id")}},
                    {"comb_id", Value{CounterID::get_id("comb_id")}},
                    {"action_id", Value{CounterID::get_id("action_id")}}};
  std::size_t added = 0;
  for (const auto& [name, violation] : breach.violations()) {
    if (!violation->exist || !violation->violation) continue;
    store.add_frame(name, *violation->violation, ids);
    // Counts every appended row, including loaded elements within their limits.
    added += violation->violation->row_count();
  }
  return added;
}

}  // namespace velto
