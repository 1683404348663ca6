#pragma once
// Reference solutions of ../shared/data/grids/solutions/: per bus voltage (p.u.) and angle (deg), per
// branch the powers injected at both ends (MW, Mvar), in file order.

#include <filesystem>
#include <string>
#include <vector>

namespace velto::test {

struct ReferenceBus {
  long long number = 0;
  double vm = 0;
  double va_deg = 0;
};

struct ReferenceBranch {
  long long from = 0;
  long long to = 0;
  double p_from = 0, q_from = 0, p_to = 0, q_to = 0;
};

struct ReferenceSolution {
  std::vector<ReferenceBus> buses;
  std::vector<ReferenceBranch> branches;
};

// Reads sol_<case>_bus.csv and sol_<case>_branch.csv from the grids' solutions folder.
ReferenceSolution read_reference_solution(const std::string& case_name);

}  // namespace velto::test
