// Branch outages from a converged regime, solved on the kept factorisation and by the full Newton
// path: every outage must give the same return code, voltages, angles and branch flows.

#include "engine/regime/power_flow.h"
#include "support/matpower/matpower_network.h"
#include "support/temp_dir.h"
#include "test_networks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace velto::engine {
namespace {

constexpr double kTightToleranceMva = 1e-6;

// The two paths side by side, each solving its own copy of the network.
struct TwoPaths {
  PowerFlow kept;
  PowerFlow full;
  Network kept_net;
  Network full_net;
  RegimeSettings settings;
  RegimeCode last_code = RegimeCode::Failed;

  TwoPaths(const Network& base, double tolerance_mva) {
    full.use_kept_factorisation(false);
    settings.tolerance_mva = tolerance_mva;
    kept_net = base;
    full_net = base;
    EXPECT_EQ(kept.solve(kept_net, settings).code, RegimeCode::Converged);
    EXPECT_EQ(full.solve(full_net, settings).code, RegimeCode::Converged);
  }

  // Solves `changed` on both paths and compares everything the regime writes.
  void expect_same(const Network& changed) {
    kept_net = changed;
    full_net = changed;
    const auto a = kept.solve(kept_net, settings);
    const auto b = full.solve(full_net, settings);
    last_code = a.code;
    ASSERT_EQ(a.code, b.code) << a.cause << " / " << b.cause;
    EXPECT_EQ(a.unsupplied_nodes, b.unsupplied_nodes);
    if (a.code == RegimeCode::Failed) {
      EXPECT_EQ(kept_net, changed);
      return;
    }
    for (std::size_t i = 0; i < kept_net.nodes.size(); ++i) {
      const auto& p = kept_net.nodes[i];
      const auto& q = full_net.nodes[i];
      ASSERT_TRUE(std::isfinite(p.voltage_kv) && std::isfinite(p.angle_deg)) << "node " << p.number;
      EXPECT_EQ(p.in_service, q.in_service) << "node " << p.number;
      EXPECT_NEAR(p.voltage_kv / p.nominal_kv, q.voltage_kv / q.nominal_kv, 1e-6) << "node " << p.number;
      EXPECT_NEAR(p.angle_deg, q.angle_deg, 1e-4) << "node " << p.number;
      EXPECT_NEAR(p.gen_mvar, q.gen_mvar, 1e-3) << "node " << p.number;
    }
    const auto& fa = kept.branch_flows();
    const auto& fb = full.branch_flows();
    ASSERT_EQ(fa.size(), fb.size());
    for (std::size_t k = 0; k < fa.size(); ++k) {
      EXPECT_NEAR(fa[k].p_start, fb[k].p_start, 1e-3) << "branch " << k;
      EXPECT_NEAR(fa[k].q_start, fb[k].q_start, 1e-3) << "branch " << k;
      EXPECT_NEAR(fa[k].p_end, fb[k].p_end, 1e-3) << "branch " << k;
      EXPECT_NEAR(fa[k].q_end, fb[k].q_end, 1e-3) << "branch " << k;
    }
  }

  // The first `count` branches of `base` opened one at a time, each compared as above.
  void expect_same_single_outages(const Network& base, std::size_t count) {
    for (std::size_t b = 0; b < count; ++b) {
      SCOPED_TRACE(testing::Message() << "outage of branch " << b);
      auto changed = base;
      changed.branches[b].state = 1;
      expect_same(changed);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
};

Network converged(const char* name) {
  auto net = velto::test::load_matpower_network(velto::test::grids_dir() / (std::string(name) + ".m"));
  PowerFlow pf;
  RegimeSettings settings;
  settings.tolerance_mva = kTightToleranceMva;
  EXPECT_EQ(pf.solve(net, settings).code, RegimeCode::Converged);
  return net;
}

struct OutageCase {
  const char* grid;
  std::size_t outages;  // the first this many branches, each opened alone
};

class OutagesOnKeptFactorisation : public ::testing::TestWithParam<OutageCase> {};

TEST_P(OutagesOnKeptFactorisation, EqualFullNewtonPath) {
  const auto [grid, outages] = GetParam();
  const auto base = converged(grid);
  TwoPaths paths(base, kTightToleranceMva);
  const std::size_t count = std::min(outages, base.branches.size());
  paths.expect_same_single_outages(base, count);
  if (testing::Test::HasFatalFailure()) return;
  // Most outages neither cut nodes off nor move a generator to its limit: they must take the fast path.
  EXPECT_GT(paths.kept.kept_factorisation_solves(), static_cast<long>(count / 2));
  EXPECT_EQ(paths.full.kept_factorisation_solves(), 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, OutagesOnKeptFactorisation,
                         ::testing::Values(OutageCase{"case118", 100000}, OutageCase{"case2383wp", 100}));

// Loads that follow the voltage take their specified power anew at every evaluation, also when one
// outage's equations are carried over to the next.
TEST(KeptFactorisation, OutagesWithVoltageDependentLoadsEqualFullNewtonPath) {
  auto base = velto::test::load_matpower_network(velto::test::grids_dir() / "case118.m");
  for (std::size_t i = 0; i < base.nodes.size(); i += 3) base.nodes[i].load_characteristic = 1 + (i / 3) % 2;
  PowerFlow pf;
  RegimeSettings settings;
  settings.tolerance_mva = kTightToleranceMva;
  ASSERT_EQ(pf.solve(base, settings).code, RegimeCode::Converged);
  TwoPaths paths(base, kTightToleranceMva);
  paths.expect_same_single_outages(base, base.branches.size());
  EXPECT_GT(paths.kept.kept_factorisation_solves(), static_cast<long>(base.branches.size() / 2));
}

TEST(KeptFactorisation, TwoBranchesAtOnceAndReturnToBase) {
  const auto base = converged("case118");
  TwoPaths paths(base, kTightToleranceMva);
  for (std::size_t b = 0; b + 7 < base.branches.size(); b += 13) {
    SCOPED_TRACE(testing::Message() << "outage of branches " << b << " and " << b + 7);
    auto changed = base;
    changed.branches[b].state = 1;
    changed.branches[b + 7].state = 1;
    paths.expect_same(changed);
    // One end open (the charging folds into the other end) is a change of the same kind.
    changed = base;
    changed.branches[b].state = 3;
    paths.expect_same(changed);
    // Back to the base itself: no admittance differs and the start is already the solution.
    paths.expect_same(base);
  }
  EXPECT_GT(paths.kept.kept_factorisation_solves(), 0);
}

// The start is the last outage's result, not the reference's solution: its mismatch is summed in full.
TEST(KeptFactorisation, OutageStartedFromAnotherOutagesResult) {
  const auto base = converged("case118");
  TwoPaths paths(base, kTightToleranceMva);
  const long before = paths.kept.kept_factorisation_solves();
  for (std::size_t b = 0; b + 1 < base.branches.size(); b += 9) {
    SCOPED_TRACE(testing::Message() << "outage of branch " << b + 1 << " after " << b);
    auto changed = base;
    changed.branches[b].state = 1;
    paths.expect_same(changed);
    auto next = paths.kept_net;
    next.branches[b].state = 0;
    next.branches[b + 1].state = 1;
    for (std::size_t i = 0; i < next.nodes.size(); ++i) next.nodes[i].in_service = base.nodes[i].in_service;
    paths.expect_same(next);
  }
  EXPECT_GT(paths.kept.kept_factorisation_solves(), before);
}

// An outage loop as the contingency engine runs it: before each outage only the branch states are
// put back, so that it starts from the last outage's result (voltages, generation, held limits); an
// outage that fails is calculated again from a flat start, as `rgm` does. Each result is compared with
// the same outage calculated from the base on the full path.
struct OutageLoop {
  Network base;
  Network net;
  PowerFlow loop;
  PowerFlow from_base;
  RegimeSettings settings;
  std::optional<std::size_t> last;  // the branch of the last outage

  explicit OutageLoop(const Network& solved_base) : base(solved_base), net(solved_base) {
    settings.tolerance_mva = 1.0;
    from_base.use_kept_factorisation(false);
    EXPECT_EQ(loop.solve(net, settings).code, RegimeCode::Converged);
  }
  std::size_t branch(std::int64_t from, std::int64_t to) const {
    const auto it = std::find_if(base.branches.begin(), base.branches.end(),
                                 [&](const NetworkBranch& b) { return b.from == from && b.to == to; });
    EXPECT_NE(it, base.branches.end());
    return static_cast<std::size_t>(it - base.branches.begin());
  }
  // Opens branch b after the last outage; false when the outage does not converge from the base either.
  bool expect_outage_as_from_base(std::size_t b) {
    if (last) net.branches[*last].state = base.branches[*last].state;
    net.branches[b].state = 1;
    last = b;
    for (std::size_t i = 0; i < net.nodes.size(); ++i) net.nodes[i].in_service = base.nodes[i].in_service;
    auto report = loop.solve(net, settings);
    if (report.code != RegimeCode::Converged) {
      auto flat = settings;
      flat.flat_start = true;
      report = loop.solve(net, flat);
    }
    auto expected = base;
    expected.branches[b].state = 1;
    const auto reference = from_base.solve(expected, settings);
    // Outages that do not converge may fail in another way from another start.
    const bool converges = reference.code == RegimeCode::Converged;
    EXPECT_EQ(report.code == RegimeCode::Converged, converges) << report.cause << " / " << reference.cause;
    if (!converges) return false;
    for (std::size_t i = 0; i < net.nodes.size(); ++i)
      EXPECT_NEAR(net.nodes[i].voltage_kv / net.nodes[i].nominal_kv,
                  expected.nodes[i].voltage_kv / expected.nodes[i].nominal_kv, 1e-3)
          << "node " << net.nodes[i].number;
    for (std::size_t k = 0; k < net.branches.size(); ++k)
      EXPECT_NEAR(loop.branch_flows()[k].p_start, from_base.branch_flows()[k].p_start, 2.0) << "branch " << k;
    return true;
  }
};

// Closing the last outage's line again across the angle its opening made, with the next line opened,
// is a start far from any regime. On case2383wp the outage of 34-51 after that of 35-34 led Newton's
// iteration from that start to another solution of the equations, with currents of several times the
// lines' ratings.
TEST(KeptFactorisation, OutageAfterAnotherFindsTheRegimeOfTheOutageFromTheBase) {
  OutageLoop outages(converged("case2383wp"));
  ASSERT_TRUE(outages.expect_outage_as_from_base(outages.branch(35, 34)));
  ASSERT_TRUE(outages.expect_outage_as_from_base(outages.branch(34, 51)));
}

// Every generator's upper reactive limit 5 Mvar above its base output: outages drive generators to
// their limits, and the next outage starts them held there. Carried from outage to outage, the held
// limits used to add up to some thirty generators at their limits and voltages 0.15 p.u. below those of
// the same outages from the base, where one to three reach theirs.
TEST(KeptFactorisation, OutagesAfterOthersDoNotKeepTheGeneratorLimitsTheyReached) {
  auto base = converged("case118");
  for (auto& g : base.generators)
    if (g.in_service) g.qmax_mvar = g.q_mvar + 5;
  PowerFlow limited;
  RegimeSettings settings;
  settings.tolerance_mva = kTightToleranceMva;
  ASSERT_EQ(limited.solve(base, settings).code, RegimeCode::Converged);
  OutageLoop outages(base);
  int converged_outages = 0;
  for (std::size_t b = 0; b < base.branches.size(); ++b) {
    SCOPED_TRACE(testing::Message() << "outage of branch " << b);
    converged_outages += outages.expect_outage_as_from_base(b);
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(converged_outages, 150);
  EXPECT_GT(outages.loop.kept_factorisation_solves(), 0);
}

TEST(KeptFactorisation, OutageThatCannotBeCarriedGoesTheFullWay) {
  // A heavy load fed over two parallel lines: one line alone cannot carry it, so the outage diverges
  // or stops unconverged, and the fast path must report exactly what the full path does.
  using namespace testnet;
  Network net;
  net.nodes = {base_node(1, 110, 115), load_node(2, 110, 150, 60)};
  net.branches = {line(1, 2, 8, 30, 0, 0), line(1, 2, 8, 30, 0, 1)};
  TwoPaths paths(net, kTightToleranceMva);
  const auto solved = paths.full_net;
  auto changed = solved;
  changed.branches[0].state = 1;
  paths.expect_same(changed);
  EXPECT_NE(paths.last_code, RegimeCode::Converged);
  for (const auto& node : paths.kept_net.nodes) EXPECT_TRUE(std::isfinite(node.voltage_kv));
  // The reference is unharmed: closing the line again solves on it.
  const long before = paths.kept.kept_factorisation_solves();
  paths.expect_same(solved);
  EXPECT_EQ(paths.last_code, RegimeCode::Converged);
  EXPECT_EQ(paths.kept.kept_factorisation_solves(), before + 1);
}

TEST(KeptFactorisation, OutageThatMovesGeneratorsToTheirLimitsGoesTheFullWay) {
  // Every generator's upper reactive limit just above what it gives in the base regime: an outage that
  // raises a generator's reactive power moves it to its limit, which changes the unknowns, so the fast
  // path must give the outage to the full path and report what that does.
  auto base = converged("case118");
  for (auto& g : base.generators)
    if (g.in_service) g.qmax_mvar = g.q_mvar + 0.5;
  TwoPaths paths(base, kTightToleranceMva);
  const long before = paths.kept.kept_factorisation_solves();
  constexpr std::size_t kOutages = 40;
  paths.expect_same_single_outages(base, kOutages);
  if (testing::Test::HasFatalFailure()) return;
  EXPECT_LT(paths.kept.kept_factorisation_solves() - before, static_cast<long>(kOutages));
}

TEST(KeptFactorisation, OutageThatCutsNodesOffSolvesOnTheKeptFactors) {
  // A ring of three nodes with a radial pair hanging off node 3: opening the feeder 3-4 cuts off 4 and 5.
  using namespace testnet;
  Network net;
  net.nodes = {base_node(1, 110, 115), load_node(2, 110, 30, 10), load_node(3, 110, 25, 8),
               load_node(4, 110, 10, 3), load_node(5, 110, 5, 2)};
  net.branches = {line(1, 2, 4, 15), line(2, 3, 4, 15), line(1, 3, 4, 15), line(3, 4, 5, 18), line(4, 5, 5, 18)};
  TwoPaths paths(net, kTightToleranceMva);
  const auto solved = paths.full_net;
  auto changed = solved;
  changed.branches[3].state = 1;
  paths.expect_same(changed);
  EXPECT_EQ(paths.kept.kept_factorisation_solves(), 1);
  EXPECT_FALSE(paths.kept_net.nodes[3].in_service);
  EXPECT_FALSE(paths.kept_net.nodes[4].in_service);
  // Line 1-2 out as well: node 2 is then fed through node 3.
  changed.branches[0].state = 1;
  paths.expect_same(changed);
  EXPECT_EQ(paths.kept.kept_factorisation_solves(), 2);
}

}  // namespace
}  // namespace velto::engine
