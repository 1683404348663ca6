#pragma once
// The rows of "SRS_Changes" of one model process, buffered so that a model costs one write per
// disconnection panel instead of one per combination. The runner switches saving on or off per
// model; the contingency engine adds every combination it builds and flushes at the end of each
// disconnection panel.

#include <cstddef>
#include <cstdint>

namespace velto {

class IManagerCombination;

class SRSChangesCollector {
 public:
  SRSChangesCollector() = delete;

  // Buffers one row per element of the combination, in the order of its element map (nothing
  // when saving is off); repeats are not checked.
  static void add(const IManagerCombination& mg_comb, std::int64_t rm_id, std::int64_t comb_id,
                  std::int64_t action_id = 1);
  // Appends the buffered rows to "SRS_Changes" in one write and empties the buffer; the saving flag
  // stays as it was. A failed write propagates and keeps the buffer as it was.
  static void flush();
  static void clear();
  static std::size_t count();
  static void enable_saving(bool enabled = true);
  static bool is_enabled();
};

}  // namespace velto
