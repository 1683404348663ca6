#pragma once
// Equivalencing of a part of the network by the calculation package, with the regime calculated
// before and after and, for a test selection, the change of voltages and currents.

#include <string>

namespace velto::rastr {

class RastrModel;

class EquivalentNetworks {
 public:
  // `sel_eq` selects the nodes to equivalence ("sel" keeps the marks as they are); `sel_test` the
  // nodes whose voltages and adjacent currents are compared. The report.
  static std::string equivalence(RastrModel& rm, const std::string& sel_eq, const std::string& sel_test = "");
};

}  // namespace velto::rastr
