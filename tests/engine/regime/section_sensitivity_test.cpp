// Sensitivities of a section's flow against finite differences of the solved regime.

#include "engine/regime/power_flow.h"
#include "engine/regime/section_sensitivity.h"
#include "test_networks.h"

#include <gtest/gtest.h>

namespace velto::engine {
namespace {

using namespace testnet;

struct SectionLine {
  std::int64_t ip, iq;
};

// Active flow from ip toward iq over every branch between them, measured at ip.
double section_flow(const Network& net, const PowerFlow& pf, const std::vector<SectionLine>& lines) {
  double sum = 0;
  for (const auto& l : lines)
    for (std::size_t b = 0; b < net.branches.size(); ++b) {
      const auto& br = net.branches[b];
      if (br.from == l.ip && br.to == l.iq) sum += pf.branch_flows()[b].p_start;
      if (br.from == l.iq && br.to == l.ip) sum -= pf.branch_flows()[b].p_end;
    }
  return sum;
}

Network sensitivity_network() {
  auto net = meshed_network();
  net.nodes.push_back(load_node(5, 110, 20, 8));
  net.branches.push_back(line(5, 4, 3, 10, -30));
  net.branches.push_back(line(4, 5, 3.5, 11, -30, 1));  // a parallel given the other way round
  return net;
}

TEST(SectionSensitivity, MatchesFiniteDifferencesOfTheSectionFlow) {
  RegimeSettings settings;
  settings.tolerance_mva = 1e-9;
  const std::vector<SectionLine> lines = {{1, 3}, {2, 3}, {4, 5}};
  auto base = sensitivity_network();
  PowerFlow pf;
  ASSERT_EQ(pf.solve(base, settings).code, RegimeCode::Converged);

  SectionSensitivity sens;
  const auto started = sens.start(base, pf.model());
  ASSERT_TRUE(started) << started.cause();
  EXPECT_EQ(sens.add_branch_flow(base, 1, 3, 0, 1.0), 1);
  EXPECT_EQ(sens.add_branch_flow(base, 2, 3, 0, 1.0), 1);
  EXPECT_EQ(sens.add_branch_flow(base, 4, 5, 0, 1.0), 2);  // both parallels, either orientation
  std::vector<double> dr_p;
  const auto solved = sens.solve(dr_p);
  ASSERT_TRUE(solved) << solved.cause();
  sens.end();
  ASSERT_EQ(dr_p.size(), base.nodes.size());
  EXPECT_EQ(dr_p[0], 0);  // the base node takes up every change

  const double eps = 1e-3;
  for (std::size_t k = 1; k < base.nodes.size(); ++k) {
    auto up = base;
    auto down = base;
    if (up.nodes[k].tip == 2) {
      up.nodes[k].gen_mw += eps;
      down.nodes[k].gen_mw -= eps;
    } else {
      up.nodes[k].load_mw -= eps;
      down.nodes[k].load_mw += eps;
    }
    PowerFlow other;
    ASSERT_EQ(other.solve(up, settings).code, RegimeCode::Converged);
    const double flow_up = section_flow(up, other, lines);
    ASSERT_EQ(other.solve(down, settings).code, RegimeCode::Converged);
    const double flow_down = section_flow(down, other, lines);
    EXPECT_NEAR(dr_p[k], (flow_up - flow_down) / (2 * eps), 1e-6) << "node " << base.nodes[k].number;
  }
}

TEST(SectionSensitivity, OneParallelByItsNumber) {
  auto net = sensitivity_network();
  PowerFlow pf;
  ASSERT_EQ(pf.solve(net, {}).code, RegimeCode::Converged);
  SectionSensitivity sens;
  ASSERT_TRUE(sens.start(net, pf.model()));
  EXPECT_EQ(sens.add_branch_flow(net, 4, 5, 1, 1.0), 1);
  EXPECT_EQ(sens.add_branch_flow(net, 7, 8, 0, 1.0), 0);
  std::vector<double> dr_p;
  ASSERT_TRUE(sens.solve(dr_p));
  // More injection at node 5 pushes power back toward 4: the 4→5 flow falls.
  EXPECT_LT(dr_p[4], 0);
}

}  // namespace
}  // namespace velto::engine
