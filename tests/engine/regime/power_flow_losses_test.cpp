// Total active losses of the larger public networks against the reference solver's figures.

#include "engine/regime/power_flow.h"
#include "support/matpower/matpower_network.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velto::engine {
namespace {

struct LossCase {
  const char* name;
  double losses_mw;
};

double total_losses(const std::vector<BranchFlows>& flows) {
  double sum = 0;
  for (const auto& f : flows) sum += f.p_loss();
  return sum;
}

void expect_losses(const LossCase& c) {
  auto net = test::load_matpower_network(test::grids_dir() / (std::string(c.name) + ".m"));
  RegimeSettings settings;
  settings.tolerance_mva = test::kReferenceToleranceMva;
  PowerFlow pf;
  const auto report = pf.solve(net, settings);
  ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;
  EXPECT_NEAR(total_losses(pf.branch_flows()), c.losses_mw, c.losses_mw * 1e-4) << c.name;
}

class LargeCaseLosses : public ::testing::TestWithParam<LossCase> {};

TEST_P(LargeCaseLosses, MatchReference) { expect_losses(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Grids, LargeCaseLosses,
                         ::testing::Values(LossCase{"case300", 408.3156}, LossCase{"case1354pegase", 1663.4675},
                                           LossCase{"case2383wp", 726.2304}, LossCase{"case2869pegase", 2782.9649},
                                           LossCase{"case9241pegase", 7931.7204}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::engine
