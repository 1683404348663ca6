/*
 * Gathers flat lists from the nested reference data: group names, and the records of each energy
 * system under a named OES. The two coefficient structures work alike: a lookup finds the group,
 * then joins the lists of its systems in stored order, main record first. Results are copies, so
 * changing them leaves the reference data untouched.
 */
#include "domain/calc/bm/models.h"

#include "core/error/error.h"

namespace velto::bm {
namespace {

// Marked as never returning, so the lookups can end with this call and need no return value after
// it.
[[noreturn]] void oes_not_found(std::string_view oes_name) {
  throw KeyError("ОЭС «" + std::string(oes_name) + "» не найдена");
}

template <class Group>
std::vector<std::string> names_of(const std::vector<Group>& groups) {
  std::vector<std::string> names;
  names.reserve(groups.size());
  for (const Group& group : groups) names.push_back(group.name);
  return names;
}

}  // namespace

std::vector<CoeffDataBlock> EnergySystemGroup::all_blocks() const {
  std::vector<CoeffDataBlock> blocks{main_block};
  blocks.insert(blocks.end(), sub_entries.begin(), sub_entries.end());
  return blocks;
}

std::vector<std::string> PowerCoefficientsData::oes_names() const { return names_of(groups); }

// The name must match exactly, including case and spaces, and the first matching group decides. A
// group without energy systems gives an empty list; only an unknown name throws. A system with two
// territories adds three blocks.
std::vector<CoeffDataBlock> PowerCoefficientsData::get_entries_for_oes(std::string_view oes_name) const {
  for (const OESGroup& group : groups) {
    if (group.name != oes_name) continue;
    std::vector<CoeffDataBlock> blocks;
    for (const EnergySystemGroup& system : group.energy_systems) {
      const std::vector<CoeffDataBlock> own = system.all_blocks();
      blocks.insert(blocks.end(), own.begin(), own.end());
    }
    return blocks;
  }
  oes_not_found(oes_name);
}

// The main entry is always present, so the list has at least one element.
std::vector<CoeffAndTempEntry> CoeffAndTempESGroup::all_entries() const {
  std::vector<CoeffAndTempEntry> entries{main_entry};
  entries.insert(entries.end(), sub_entries.begin(), sub_entries.end());
  return entries;
}

std::vector<std::string> CoeffAndTempData::oes_names() const { return names_of(groups); }

std::vector<CoeffAndTempEntry> CoeffAndTempData::get_entries_for_oes(std::string_view oes_name) const {
  for (const CoeffAndTempOESGroup& group : groups) {
    if (group.name != oes_name) continue;
    std::vector<CoeffAndTempEntry> entries;
    for (const CoeffAndTempESGroup& system : group.energy_systems) {
      const std::vector<CoeffAndTempEntry> own = system.all_entries();
      entries.insert(entries.end(), own.begin(), own.end());
    }
    return entries;
  }
  oes_not_found(oes_name);
}

// Names keep the order of the entries, and duplicates stay.
std::vector<std::string> BalancePowerSiprData::entry_names() const {
  std::vector<std::string> names;
  for (const BalancePowerEntry& entry : entries) names.push_back(entry.name);
  return names;
}

}  // namespace velto::bm
