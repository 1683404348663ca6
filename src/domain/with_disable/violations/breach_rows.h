#pragma once
// The violation tables of one calculated regime as rows of the work database: every row followed by
// the ids of its situation (rm_id, comb_id, action_id) as they stand now.

#include <cstddef>

namespace velto {

class Breach;
class SaveInfo;

// Appends the found tables of `breach` to `store`; gives the number of rows appended.
std::size_t add_breach_rows(const Breach& breach, SaveInfo& store);

}  // namespace velto
