// The power flow on small networks whose results are known by hand or checked by the node balances.

#include "engine/regime/power_flow.h"
#include "engine/regime/reactive_limits.h"
#include "test_networks.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <complex>
#include <numbers>

namespace velto::engine {
namespace {

using namespace testnet;
using C = std::complex<double>;

// The solver stops at a mismatch of 1e-6 MVA, below the 1e-5 that expect_node_balances allows, so
// what the iteration leaves over cannot fail a balance. The other settings keep their defaults.
RegimeSettings tight() {
  RegimeSettings s;
  s.tolerance_mva = 1e-6;
  return s;
}

// Every supplied node's balance from the results alone: power into its branches, shunt and load
// equals its generation.
void expect_node_balances(const Network& net, const PowerFlow& pf) {
  std::vector<C> into_branches(net.nodes.size());
  auto index = [&](std::int64_t ny) {
    for (std::size_t i = 0; i < net.nodes.size(); ++i)
      if (net.nodes[i].number == ny) return i;
    // Not a valid position in into_branches, so a network passed here must have both end nodes of
    // each branch in its node list, switched-off branches included.
    return std::size_t(-1);
  };
  for (std::size_t b = 0; b < net.branches.size(); ++b) {
    const auto& f = pf.branch_flows()[b];
    into_branches[index(net.branches[b].from)] += C(f.p_start, f.q_start);
    // Flows at both ends count from start to end, so p_end leaves the branch into its end node and
    // is subtracted. For a 40 MW load fed by one line, -40 from the branch plus 40 of load gives
    // the node's generation of 0.
    into_branches[index(net.branches[b].to)] -= C(f.p_end, f.q_end);
  }
  for (std::size_t i = 0; i < net.nodes.size(); ++i) {
    const auto& n = net.nodes[i];
    // Nodes the solver has taken out of service are left out, since their given generation need
    // not match the zero flows around them.
    if (!n.in_service) continue;
    const auto& nf = pf.node_flows()[i];
    const C drawn = into_branches[i] + C(nf.load_mw + nf.shunt_mw, nf.load_mvar + nf.shunt_mvar);
    // solve writes the generation it finds back into the node, so at a base node this checks the
    // computed output, not an input.
    EXPECT_NEAR(drawn.real(), n.gen_mw, 1e-5) << "P balance of node " << n.number;
    EXPECT_NEAR(drawn.imag(), n.gen_mvar, 1e-5) << "Q balance of node " << n.number;
  }
}

// With no charging on the line, one current flows through it, and voltage, angle, losses and
// current all follow from the load at node 2 by formula.
TEST(PowerFlowSmall, TwoNodeLineMatchesClosedForm) {
  const double u1 = 115, r = 4, x = 16, p = 40, q = 15;
  Network net;
  net.nodes = {base_node(1, 110, u1), load_node(2, 110, p, q)};
  net.branches = {line(1, 2, r, x)};
  PowerFlow pf;
  const auto report = pf.solve(net, tight());
  ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;

  // U2⁴ + (2(PR + QX) − U1²)·U2² + (R² + X²)(P² + Q²) = 0, the larger root.
  const double bq = u1 * u1 - 2 * (p * r + q * x);
  // Here bq is 13225 - 800 = 12425 and the larger root gives about 111.29 kV. The smaller one,
  // near 6.3 kV, also satisfies the equation but is the low-voltage solution, which the solver
  // must not land on.
  const double u2 = std::sqrt((bq + std::sqrt(bq * bq - 4 * (r * r + x * x) * (p * p + q * q))) / 2);
  const double s2 = p * p + q * q;
  // With U2 on the real axis, U1 is U2 + (PR + QX)/U2 + j(PX - QR)/U2. Its angle is how far node 2
  // lags the base node: atan(5.21 / 114.88), so node 2 stands at about -2.60 degrees.
  const double angle = -std::atan2((p * x - q * r) / u2, u2 + (p * r + q * x) / u2) * 180 / std::numbers::pi;
  // MVA over kV gives kA, hence the factor 1000: 42.72 MVA at 111.29 kV is about 221.6 A.
  const double current = std::sqrt(s2) / (std::numbers::sqrt3 * u2) * 1000;

  EXPECT_NEAR(net.nodes[1].voltage_kv, u2, 1e-7);
  EXPECT_NEAR(net.nodes[1].angle_deg, angle, 1e-7);
  const auto& f = pf.branch_flows()[0];
  // The start carries the load plus the series loss S²/U2² · R, here 40 + 0.59 MW. The reactive
  // part takes X instead and adds 2.36 Mvar to the 15 of the load.
  EXPECT_NEAR(f.p_start, p + s2 / (u2 * u2) * r, 1e-6);
  EXPECT_NEAR(f.q_start, q + s2 / (u2 * u2) * x, 1e-6);
  EXPECT_NEAR(f.p_end, p, 1e-6);
  EXPECT_NEAR(f.q_end, q, 1e-6);
  EXPECT_NEAR(f.p_loss(), s2 / (u2 * u2) * r, 1e-6);
  EXPECT_NEAR(f.i_start_a, current, 1e-5);
  EXPECT_NEAR(f.i_end_a, current, 1e-5);
  EXPECT_NEAR(f.series_mvar, s2 / (u2 * u2) * x, 1e-6);
  EXPECT_NEAR(net.nodes[0].gen_mw, f.p_start, 1e-6);
  EXPECT_NEAR(net.nodes[0].gen_mvar, f.q_start, 1e-6);
}

TEST(PowerFlowSmall, MeshedNetworkBalancesAtEveryNode) {
  auto net = meshed_network();
  PowerFlow pf;
  const auto report = pf.solve(net, tight());
  ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;
  expect_node_balances(net, pf);
  EXPECT_NEAR(net.nodes[1].voltage_kv, 228, 1e-9);  // the generator holds its set point
  EXPECT_GT(net.nodes[1].gen_mvar, -60);
  EXPECT_LT(net.nodes[1].gen_mvar, 80);
  // Losses are what generation leaves over after load and shunts.
  double losses = 0;
  // Losses come from the branch flows alone and the remainder below from the node results alone,
  // so the two sides check each other.
  for (const auto& f : pf.branch_flows()) losses += f.p_loss();
  double left = 0;
  for (std::size_t i = 0; i < net.nodes.size(); ++i)
    left += net.nodes[i].gen_mw - pf.node_flows()[i].load_mw - pf.node_flows()[i].shunt_mw;
  EXPECT_NEAR(losses, left, 1e-6);
  // Siemens times kV² gives Mvar: 300e-6 S would draw 14.52 Mvar at 220 kV. The sign is positive
  // for reactive power drawn from the node, as expect_node_balances counts it.
  EXPECT_NEAR(pf.node_flows()[2].shunt_mvar, 300e-6 * std::pow(net.nodes[2].voltage_kv, 2), 1e-9);
}

// solve overwrites the voltages of the network it is given, so each start gets a copy of its own.
TEST(PowerFlowSmall, FlatAndStoredStartsReachTheSameRegime) {
  auto stored = meshed_network();
  auto flat = meshed_network();
  PowerFlow pf;
  ASSERT_EQ(pf.solve(stored, tight()).code, RegimeCode::Converged);
  auto settings = tight();
  settings.flat_start = true;
  ASSERT_EQ(pf.solve(flat, settings).code, RegimeCode::Converged);
  for (std::size_t i = 0; i < stored.nodes.size(); ++i) {
    EXPECT_NEAR(stored.nodes[i].voltage_kv, flat.nodes[i].voltage_kv, 1e-7);
    EXPECT_NEAR(stored.nodes[i].angle_deg, flat.nodes[i].angle_deg, 1e-7);
  }
  // From its own solution the regime converges without a step.
  EXPECT_EQ(pf.solve(stored, tight()).iterations, 0);
}

TEST(PowerFlowSmall, GeneratorHitsItsLimitAndReturnsToItsSetPoint) {
  auto net = meshed_network();
  // The generators' sums replace the node's own figures: P = 70 + 50 = 120 MW, and Q from -60 to
  // 20 + 40 = 60 Mvar.
  net.generators = {generator(1, 2, 70, -30, 20), generator(2, 2, 50, -30, 40)};
  PowerFlow pf;
  net.nodes[2].load_mvar = 120;  // heavy reactive load: node 2 runs out of reactive power
  auto report = pf.solve(net, tight());
  ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;
  EXPECT_NEAR(net.nodes[1].gen_mvar, 60, 1e-9);  // Σ Qmax of its generators
  EXPECT_NEAR(net.nodes[1].qmax, 60, 1e-12);
  EXPECT_NEAR(net.nodes[1].gen_mw, 120, 1e-12);  // Σ P of its generators
  // Once Q is fixed at its maximum the voltage is a result and sags. The 0.1 kV asks for a real
  // drop, not a rounding difference.
  EXPECT_LT(net.nodes[1].voltage_kv, 228 - 0.1);
  expect_node_balances(net, pf);
  // Shares in proportion to the generators' reactive ranges: both at their maxima here.
  EXPECT_NEAR(net.generators[0].q_mvar, 20, 1e-9);
  EXPECT_NEAR(net.generators[1].q_mvar, 40, 1e-9);

  net.nodes[2].load_mvar = 10;  // the load falls: the set point can be held again
  // The same network goes in again, so this solve starts from a node left at its limit and below
  // 228 kV, and has to release it.
  report = pf.solve(net, tight());
  ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;
  EXPECT_NEAR(net.nodes[1].voltage_kv, 228, 1e-9);
  EXPECT_LT(net.nodes[1].gen_mvar, 60);
  EXPECT_GT(net.nodes[1].gen_mvar, -60);
  EXPECT_NEAR(net.generators[0].q_mvar + net.generators[1].q_mvar, net.nodes[1].gen_mvar, 1e-9);
  // Each generator sits at the same fraction of its own range, 50 Mvar for the first out of 120 in
  // total. At a node output of 0 that would be -30 + 60 · 50 / 120 = -5 for the first and +5 for
  // the second.
  EXPECT_NEAR(net.generators[0].q_mvar - (-30), (net.nodes[1].gen_mvar + 60) * 50 / 120, 1e-9);
}

TEST(PowerFlowSmall, GeneratorAtMinimumWhenChargingExceedsIt) {
  auto net = meshed_network();
  net.nodes[1].qmin = 5;  // the generator may not absorb
  net.nodes[2].load_mw = 5;
  net.nodes[2].load_mvar = -40;  // capacitive load pushes voltage up
  net.nodes[3].load_mvar = -20;
  PowerFlow pf;
  ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
  EXPECT_NEAR(net.nodes[1].gen_mvar, 5, 1e-9);
  // The mirror of the upper limit: forced to give more reactive power than the set point needs,
  // the node floats above 228 kV.
  EXPECT_GT(net.nodes[1].voltage_kv, 228 + 0.1);
}

// Calls the limit step directly on two buses already turned into load buses by a limit. Both lie
// above the set point of 1.0, and only the kind of limit decides which one returns to voltage
// control.
TEST(PowerFlowSmall, LimitedGeneratorSwitchesBackWhenItsVoltageRises) {
  std::vector<SolverBus> buses(2);
  for (auto& b : buses) {
    b.generator = true;
    b.role = BusRole::Load;
    b.v_set = 1.0;
    b.q_min = -0.5;
    b.q_max = 0.5;
  }
  buses[0].limit = ReactiveLimit::AtMax;
  buses[0].q_gen = 0.5;
  buses[1].limit = ReactiveLimit::AtMin;
  buses[1].q_gen = -0.5;
  VoltageState state{{1.02, 1.01}, {0, 0}};
  std::vector<Complex> injections(2);
  EXPECT_EQ(enforce_reactive_limits(buses, injections, state, 1e-6), 1);
  EXPECT_EQ(buses[0].role, BusRole::Voltage);  // at Qmax yet above its set point: holds it again
  // The voltage is put exactly on the set point, not left at 1.02, because a voltage bus takes its
  // magnitude as given in the next step.
  EXPECT_EQ(state.vm[0], 1.0);
  EXPECT_EQ(buses[1].role, BusRole::Load);     // at Qmin and above its set point: stays limited
}

TEST(PowerFlowSmall, IslandWithoutBaseNodeIsDeEnergised) {
  auto net = meshed_network();
  net.nodes.push_back(load_node(5, 110, 10, 3));
  net.nodes.push_back(generator_node(6, 110, 8, 112, -5, 5));
  net.branches.push_back(line(4, 5, 4, 12));
  // Opens the only tie to nodes 5 and 6. They keep a generator between them but no base node, and
  // a generator alone does not supply an island.
  net.branches.back().state = 1;
  net.branches.push_back(line(5, 6, 2, 6, -40));
  net.generators = {generator(7, 6, 8, -5, 5)};
  // A stored voltage that is not zero, so the zeros expected below must have been written by the
  // solver.
  net.nodes[4].voltage_kv = 109;
  PowerFlow pf;
  const auto report = pf.solve(net, tight());
  ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;
  EXPECT_EQ(report.unsupplied_nodes, 2);
  for (std::size_t i : {4u, 5u}) {
    EXPECT_FALSE(net.nodes[i].in_service);
    EXPECT_EQ(net.nodes[i].voltage_kv, 0);
    EXPECT_EQ(net.nodes[i].angle_deg, 0);
  }
  EXPECT_TRUE(net.nodes[3].in_service);
  const auto& f = pf.branch_flows()[5];
  EXPECT_EQ(f.p_start, 0);
  EXPECT_EQ(f.i_end_a, 0);
  EXPECT_EQ(net.generators[0].q_mvar, 0);
  expect_node_balances(net, pf);
}

// Islands that share no branch are solved in one call, as long as each has a base node.
TEST(PowerFlowSmall, IslandWithItsOwnBaseNodeIsSolved) {
  auto net = meshed_network();
  net.nodes.push_back(base_node(5, 110, 113));
  net.nodes.push_back(load_node(6, 110, 10, 3));
  net.branches.push_back(line(5, 6, 2, 6));
  PowerFlow pf;
  const auto report = pf.solve(net, tight());
  ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;
  EXPECT_EQ(report.unsupplied_nodes, 0);
  EXPECT_GT(net.nodes[5].voltage_kv, 100);
  expect_node_balances(net, pf);
}

TEST(PowerFlowSmall, BranchOpenAtOneEndCarriesOnlyItsCharging) {
  // State 2 opens a branch at its start and 3 at its end. Swapping the ends for state 2 keeps node
  // 3 on the open side, so both runs share one expected value.
  for (int sta : {2, 3}) {
    SCOPED_TRACE(sta);
    Network net;
    net.nodes = {base_node(1, 220, 230), load_node(2, 220, 50, 20), load_node(3, 220, 0, 0)};
    net.branches = {line(1, 2, 5, 30, -200), line(2, 3, 8, 60, -300)};
    if (sta == 2) std::swap(net.branches[1].from, net.branches[1].to);  // open at ip = node 3
    net.branches[1].state = sta;
    PowerFlow pf;
    const auto report = pf.solve(net, tight());
    ASSERT_EQ(report.code, RegimeCode::Converged) << report.cause;
    EXPECT_EQ(report.unsupplied_nodes, 1);  // node 3 hangs on the open end only
    EXPECT_FALSE(net.nodes[2].in_service);

    // Fed at U: the near half-shunt in parallel with z in series with the far half-shunt.
    const C u(net.nodes[1].voltage_kv, 0);
    const C y_half(0, 300e-6 / 2);
    // The far half-shunt of 150e-6 S is -j6667 ohm, which 8 + j60 turns into 8 - j6607. With the
    // near half the total is about j301.4e-6 S, slightly more than the plain 300e-6.
    const C y = y_half + 1.0 / (C(8, 60) + 1.0 / y_half);
    const C s = std::norm(u) * std::conj(y);
    const auto& f = pf.branch_flows()[1];
    // Flows count from start to end, so power entering at the end node is the negative of p_end.
    const double p_fed = sta == 3 ? f.p_start : -f.p_end;
    const double q_fed = sta == 3 ? f.q_start : -f.q_end;
    EXPECT_NEAR(p_fed, s.real(), 1e-9);
    EXPECT_NEAR(q_fed, s.imag(), 1e-9);
    EXPECT_LT(q_fed, 0);  // charging is generated
    EXPECT_EQ(sta == 3 ? f.p_end : f.p_start, 0);
    EXPECT_EQ(sta == 3 ? f.i_end_a : f.i_start_a, 0);
    EXPECT_NEAR(sta == 3 ? f.i_start_a : f.i_end_a, std::abs(s) / (std::numbers::sqrt3 * std::abs(u)) * 1000, 1e-9);
    expect_node_balances(net, pf);
  }
}

TEST(PowerFlowSmall, ZeroImpedanceBranchJoinsTwoNodes) {
  Network net;
  net.nodes = {base_node(1, 110, 115), load_node(2, 110, 0, 0), load_node(3, 110, 30, 10)};
  net.branches = {line(1, 2, 3, 12), line(2, 3, 0, 0)};
  PowerFlow pf;
  ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
  // The voltages need only agree within 1e-3 kV, while the flow through the joint must still be
  // the full 30 MW load, with no loss between its ends.
  EXPECT_NEAR(net.nodes[1].voltage_kv, net.nodes[2].voltage_kv, 1e-3);
  EXPECT_NEAR(pf.branch_flows()[1].p_start, 30, 1e-6);
  EXPECT_NEAR(pf.branch_flows()[1].p_end, 30, 1e-6);
}

TEST(PowerFlowSmall, StaticLoadCharacteristicsFollowTheVoltage) {
  for (int nsx : {1, 2}) {
    SCOPED_TRACE(nsx);
    auto net = meshed_network();
    net.nodes[3].load_characteristic = nsx;
    PowerFlow pf;
    ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
    const double u = net.nodes[3].voltage_kv / 110;
    // Each polynomial equals 1 at nominal voltage, as 3.7 - 7 + 4.3 does, so the given 60 MW and
    // 25 Mvar are the load at 110 kV. At u = 0.95 the reactive factor is 0.931 for the first
    // characteristic and 0.901 for the second; the active one, 0.969, is common to both.
    const double qpoly = nsx == 1 ? 3.7 - 7 * u + 4.3 * u * u : 4.9 - 10.1 * u + 6.2 * u * u;
    EXPECT_NEAR(pf.node_flows()[3].load_mw, 60 * (0.83 - 0.3 * u + 0.47 * u * u), 1e-9);
    EXPECT_NEAR(pf.node_flows()[3].load_mvar, 25 * qpoly, 1e-9);
    expect_node_balances(net, pf);
  }
}

TEST(PowerFlowSmall, NegativeReactanceIsValidData) {
  Network net;
  net.nodes = {base_node(1, 220, 230), load_node(2, 220, 0, 0), load_node(3, 220, 150, 40)};
  // Negative reactance arises from series capacitors, and small negative values of R or X from
  // star equivalents of three-winding transformers, so the sign alone must not be refused.
  net.branches = {line(1, 2, 2, -15), line(2, 3, -0.5, 50)};
  PowerFlow pf;
  ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
  expect_node_balances(net, pf);
}

TEST(PowerFlowSmall, OverloadedNetworkDoesNotConvergeAndWritesNothingNonFinite) {
  Network net;
  // No solution exists: in the closed form of the two-node line, bq is 13225 - 2 · (9000 + 12000)
  // = -28775, and U2² has no positive root.
  net.nodes = {base_node(1, 110, 115), load_node(2, 110, 900, 300)};
  net.branches = {line(1, 2, 10, 40)};
  PowerFlow pf;
  auto settings = tight();
  settings.max_iterations = 30;
  const auto report = pf.solve(net, settings);
  EXPECT_NE(report.code, RegimeCode::Converged);
  EXPECT_FALSE(report.cause.empty());
  EXPECT_TRUE(std::isfinite(net.nodes[1].voltage_kv));
  EXPECT_TRUE(std::isfinite(net.nodes[1].angle_deg));
  for (const auto& f : pf.branch_flows()) EXPECT_TRUE(std::isfinite(f.p_start) && std::isfinite(f.i_end_a));
}

struct BadInput {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*spoil)(Network&);
  const char* cause;
};

class PowerFlowBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(PowerFlowBadInput, IsRefusedWithItsCauseAndChangesNothing) {
  auto net = meshed_network();
  GetParam().spoil(net);
  // Copied after the spoiling, so the comparison is with what solve received. The fields are
  // compared one by one because NaN, which some cases put in, never equals itself.
  const auto before = net;
  PowerFlow pf;
  const auto report = pf.solve(net, tight());
  EXPECT_EQ(report.code, RegimeCode::Failed);
  EXPECT_NE(report.cause.find(GetParam().cause), std::string::npos) << report.cause;
  for (std::size_t i = 0; i < net.nodes.size(); ++i) {
    EXPECT_EQ(net.nodes[i].voltage_kv, before.nodes[i].voltage_kv);
    EXPECT_EQ(net.nodes[i].in_service, before.nodes[i].in_service);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerFlowBadInput,
    ::testing::Values(
        BadInput{"self_loop", [](Network& n) { n.branches.push_back(line(3, 3, 1, 1)); }, "в одном узле"},
        BadInput{"missing_node", [](Network& n) { n.branches.push_back(line(3, 99, 1, 1)); }, "нет узла 99"},
        BadInput{"repeated_node", [](Network& n) { n.nodes.push_back(load_node(4, 110, 0, 0)); }, "узел 4"},
        BadInput{"nan_load", [](Network& n) { n.nodes[2].load_mw = NAN; }, "узел 3: нечисловое"},
        BadInput{"infinite_reactance", [](Network& n) { n.branches[0].x_ohm = INFINITY; }, "ветвь 1-2-0"},
        BadInput{"opposite_infinities", [](Network& n) { n.nodes[2].load_mw = INFINITY, n.nodes[2].load_mvar = -INFINITY; },
                 "узел 3: нечисловое"},
        BadInput{"nan_generator", [](Network& n) { n.generators.push_back(generator(7, 2, NAN, -10, 10)); },
                 "генератор 7"},
        BadInput{"no_nominal_voltage", [](Network& n) { n.nodes[3].nominal_kv = 0; }, "номинальное"},
        BadInput{"singular", [](Network& n) {
                   // Two parallels of opposite reactance cancel: node 5 hangs on nothing electrically.
                   n.nodes.push_back(load_node(5, 110, 1, 0));
                   // The admittances -j0.1 and +j0.1 S add up to zero. Node 5 is connected by the
                   // branch list, yet its equations are empty, so the failure shows up as a
                   // singular matrix and not as an unsupplied node.
                   n.branches.push_back(line(4, 5, 0, 10, 0, 1));
                   n.branches.push_back(line(4, 5, 0, -10, 0, 2));
                 }, "вырождена"}),
    [](const auto& info) { return std::string(info.param.what); });

// Values are checked only where they take part, and huge finite ones are no fault.
TEST(PowerFlowSmall, AcceptsValuesThatTakeNoPartAndHugeFiniteOnes) {
  auto net = meshed_network();
  net.branches[3].state = 1;
  // The branch is switched off by the state above, so its reactance never enters the equations.
  net.branches[3].x_ohm = NAN;
  net.nodes.push_back(load_node(9, 110, 0, 0));
  net.nodes.back().in_service = false;
  net.nodes.back().load_mw = INFINITY;
  // The largest double is about 1.8e308, so a check that looked for non-finite values by adding
  // fields up would refuse these valid ones.
  net.nodes[1].qmax = net.nodes[2].qmax = 1.7e308;  // their sum overflows
  EXPECT_EQ(PowerFlow().solve(net, tight()).code, RegimeCode::Converged);
}

// A node whose generators moved away or were removed between two solves of one model takes its own
// generation again, as a model built afresh does.
TEST(PowerFlowSmall, GeneratorsMovedOrRemovedBetweenSolvesLeaveNoSumsBehind) {
  auto net = meshed_network();
  net.generators = {generator(1, 2, 70, -30, 20), generator(2, 2, 50, -30, 40)};
  PowerFlow pf;
  // This solve leaves the generators' sums in node 2 of net, and both copies below start from that
  // result.
  ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
  const auto changes = std::vector<std::function<void(Network&)>>{
      [](Network& n) { n.generators[1].node = 3; },  // one moves to a load node
      [](Network& n) { n.generators.clear(); },      // none left
  };
  for (std::size_t c = 0; c < changes.size(); ++c) {
    SCOPED_TRACE(c);
    auto again = net;
    auto fresh = net;
    changes[c](again);
    changes[c](fresh);
    // pf has already solved other generator sets, while the PowerFlow below is new. Equal codes
    // and equal networks show that nothing kept in the model affects the result.
    const auto a = pf.solve(again, tight());
    const auto b = PowerFlow().solve(fresh, tight());
    ASSERT_EQ(a.code, b.code) << a.cause << " / " << b.cause;
    EXPECT_EQ(again, fresh);
  }
}

TEST(PowerFlowSmall, SwitchingABranchKeepsTheSymbolicAnalysis) {
  auto net = meshed_network();
  // A generator reaching a limit would change its node's role and with it the unknowns, which
  // would blur what the counter shows.
  net.nodes[1].qmin = -500;  // no limit is met: only the branch changes
  net.nodes[1].qmax = 500;
  PowerFlow pf;
  ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
  // A reference into the model pf keeps, so the counter read after later solves is the current
  // one.
  auto& newton = pf.model().newton();
  const auto analyses = newton.analyses();
  // A switched-off branch keeps its place in the matrix structure and only the values change, so
  // opening and closing it both reuse the analysis.
  net.branches[2].state = 1;
  ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
  net.branches[2].state = 0;
  ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
  EXPECT_EQ(newton.analyses(), analyses);
  net.branches.push_back(line(2, 4, 3, 20));
  ASSERT_EQ(pf.solve(net, tight()).code, RegimeCode::Converged);
  EXPECT_EQ(newton.analyses(), analyses + 1);  // a new structure needs its own
}

}  // namespace
}  // namespace velto::engine
