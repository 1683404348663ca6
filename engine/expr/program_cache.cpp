/*
 * Stores one shared program set per table id; a lookup compares the table's layout with the stored
 * one and erases the set on a mismatch, so stale programs are not handed out.
 */
#include "engine/expr/program_cache.h"

namespace velto::engine {

std::shared_ptr<const ProgramSet> ProgramCache::find(const Table& table) {
  const auto it = sets_.find(table.id());
  if (it == sets_.end()) return nullptr;
  if (table.has_layout(it->second->layout)) return it->second;
  sets_.erase(it);
  return nullptr;
}

void ProgramCache::keep(const TableStore& store, std::shared_ptr<const ProgramSet> set) {
  std::erase_if(sets_, [&](const auto& entry) { return store.by_id(entry.first) == nullptr; });
  const std::uint64_t id = set->table_id;
  sets_[id] = std::move(set);
}

}  // namespace velto::engine
