// Total active losses of the larger public networks against the reference solver's figures, summed
// from the branches' dp after rgm.

#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velto::engine {
namespace {

struct LossCase {
  // Serves both as the stem of the grid file and as the suffix of the test's name, so it may hold
  // only what gtest accepts there: letters, digits and underscores.
  const char* name;
  double losses_mw;
};

class LargeCaseLosses : public ::testing::TestWithParam<LossCase> {};

TEST_P(LargeCaseLosses, MatchReference) {
  const auto& c = GetParam();
  const auto net = velto::test::load_matpower_network(velto::test::grids_dir() / (std::string(c.name) + ".m"));
  auto ws = velto::test::workspace_of(net, velto::test::kReferenceToleranceMva);
  // A non-zero code ends the test here, before the losses of an unsolved network are summed.
  ASSERT_EQ(ws->rgm(""), 0);
  // The margin is relative, a ten-thousandth of the expected figure: about 0.041 MW for case300
  // and 0.79 MW for case9241pegase.
  EXPECT_NEAR(as_double(ws->calc("sum", "vetv", "dp", "")), c.losses_mw, c.losses_mw * 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Grids, LargeCaseLosses,
                         ::testing::Values(LossCase{"case300", 408.3156}, LossCase{"case1354pegase", 1663.4675},
                                           LossCase{"case2383wp", 726.2304}, LossCase{"case2869pegase", 2782.9649},
                                           LossCase{"case9241pegase", 7931.7204}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::engine
