#pragma once
// A rebuilt situation applied to a model by the routines of the main calculation.

#include <string>
#include <vector>

namespace velto::contingency {

class ContingencyModel;
class ManagerCombination;

struct AppliedCombination {
  std::vector<std::string> disabled;  // names of the elements switched off
  std::vector<std::string> actions;   // the stored commands that changed something
  std::string avr_info;               // the report of the automatic transfer; empty when none ran
};

// Switches the elements off, runs their stored commands and calculates the regime. With `with_avr`
// and at least one element the automatic transfer of supply follows and, when it restored supply,
// the regime is calculated again.
AppliedCombination apply_combination(const ContingencyModel& model, const ManagerCombination& combination,
                                     bool with_avr = true);

}  // namespace velto::contingency
