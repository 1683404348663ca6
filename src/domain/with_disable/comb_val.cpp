/*
 * Finds the double-repair numbers that two repaired elements have in common and writes them to
 * both as their working list.
 */
#include "domain/with_disable/comb_val.h"

#include <algorithm>

namespace velto::contingency {

void CombVal::set_double_repair_scheme(const RoleElements& comb) {
  BaseElementCombinations* repair = nullptr;
  BaseElementCombinations* repair2 = nullptr;
  for (const auto& [role, element] : comb) {
    if (role == KeyNameElementComb::REPAIR) repair = element.get();
    if (role == KeyNameElementComb::REPAIR2) repair2 = element.get();
  }
  SchemeList shared;
  if (repair && repair2 && repair->double_repair_scheme && repair2->double_repair_scheme) {
    const auto& first = *repair->double_repair_scheme;
    const auto& second = *repair2->double_repair_scheme;
    std::vector<std::string> common;
    // Lists {3, 1, 3, 2} and {2, 3} give {3, 2}: the second search drops the repeated 3.
    for (const auto& number : first)
      if (std::find(second.begin(), second.end(), number) != second.end() &&
          std::find(common.begin(), common.end(), number) == common.end())
        common.push_back(number);
    if (!common.empty()) shared = std::move(common);
  }
  // Written even when nothing is shared, so that a list left by an earlier combination is cleared.
  if (repair) repair->double_repair_scheme_work = shared;
  if (repair2) repair2->double_repair_scheme_work = shared;
}

}  // namespace velto::contingency
