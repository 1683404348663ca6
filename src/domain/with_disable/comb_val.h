#pragma once
// What the role map, the role-assignment generator and the workbook reader share: the repair roles
// and the double-repair numbers common to the two repaired elements of a combination.

#include <array>

#include "domain/with_disable/manager_commutator.h"

namespace velto::contingency {

struct CombVal {
  static constexpr std::array<KeyNameElementComb, 2> REPAIR_ROLES{KeyNameElementComb::REPAIR,
                                                                  KeyNameElementComb::REPAIR2};

  // Both repaired elements get as working double-repair list the numbers their double-repair lists
  // share (each once, in the order of the first list); without both repairs, both lists or a shared
  // number, both get none. Recomputed for every combination, before the current schemes.
  static void set_double_repair_scheme(const RoleElements& comb);
};

}  // namespace velto::contingency
