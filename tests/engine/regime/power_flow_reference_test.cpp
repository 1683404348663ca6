// The power flow against independent reference solutions of public test networks.

#include "engine/regime/power_flow.h"
#include "support/matpower/matpower_network.h"
#include "support/matpower/reference_solution.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace velto::engine {
namespace {

using test::grids_dir;

RegimeSettings reference_settings() {
  RegimeSettings s;
  s.tolerance_mva = test::kReferenceToleranceMva;
  return s;
}

class ReferenceCase : public ::testing::TestWithParam<const char*> {};

TEST_P(ReferenceCase, MatchesReferenceSolution) {
  const std::string name = GetParam();
  const auto mpc = test::read_matpower_case(grids_dir() / (name + ".m"));
  auto net = test::to_network(mpc);
  const auto ref = test::read_reference_solution(name);
  for (bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat start" : "stored start");
    auto work = net;
    PowerFlow pf;
    auto settings = reference_settings();
    settings.flat_start = flat;
    const auto report = pf.solve(work, settings);
    ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;
    ASSERT_EQ(work.nodes.size(), ref.buses.size());
    for (std::size_t i = 0; i < ref.buses.size(); ++i) {
      const auto& n = work.nodes[i];
      ASSERT_EQ(n.number, ref.buses[i].number);
      EXPECT_NEAR(n.voltage_kv / n.nominal_kv, ref.buses[i].vm, 1e-6) << "bus " << n.number;
      EXPECT_NEAR(n.angle_deg, ref.buses[i].va_deg, 1e-4) << "bus " << n.number;
    }
    std::map<long long, std::size_t> index_of;
    for (std::size_t i = 0; i < work.nodes.size(); ++i) index_of[work.nodes[i].number] = i;
    const auto& flows = pf.branch_flows();
    ASSERT_EQ(flows.size(), ref.branches.size());
    for (std::size_t b = 0; b < flows.size(); ++b) {
      const auto& r = ref.branches[b];
      SCOPED_TRACE(testing::Message() << "branch " << r.from << "-" << r.to);
      EXPECT_NEAR(flows[b].p_start, r.p_from, 1e-3);
      EXPECT_NEAR(flows[b].q_start, r.q_from, 1e-3);
      EXPECT_NEAR(-flows[b].p_end, r.p_to, 1e-3);
      // The iq half of a transformer's charging is a node shunt here; the reference counts it in the branch.
      double moved_charging = 0;
      if (work.branches[b].is_transformer()) {
        const auto& to = work.nodes[index_of.at(r.to)];
        const double vm = to.voltage_kv / to.nominal_kv;
        moved_charging = mpc.branch[b][test::mp::BR_B] / 2 * vm * vm * mpc.base_mva;
      }
      EXPECT_NEAR(-flows[b].q_end - moved_charging, r.q_to, 1e-3);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, ReferenceCase, ::testing::Values("case14", "case118"));

}  // namespace
}  // namespace velto::engine
