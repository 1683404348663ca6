// ekv through the workspace: Ward equivalents of case118 and of a small network checked by the
// regime after them, and the marks that are not eliminated.

#include "engine/equivalent/network_equivalencing.h"
#include "support/log_capture.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"
#include "../regime/test_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <tuple>

namespace velto::engine {
namespace {

using namespace testnet;
using BranchKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// State of a network keyed by node and branch numbers instead of row positions, because the
// equivalent removes and adds rows and positions before and after it do not correspond.
struct Snapshot {
  std::map<std::int64_t, double> voltage_pu;
  std::map<BranchKey, double> flow_mw;
};

Snapshot snapshot(Workspace& ws) {
  Snapshot s;
  const auto& node = ws.table("node");
  const auto ny = node.numbers("ny"), vras = node.numbers("vras"), uhom = node.numbers("uhom");
  // Dividing by the nominal voltage lets one tolerance serve nodes of different voltage levels.
  for (std::size_t k = 0; k < ny.size(); ++k) s.voltage_pu[static_cast<std::int64_t>(ny[k])] = vras[k] / uhom[k];
  const auto& vetv = ws.table("vetv");
  // A branch is identified by both ends and np, which keeps parallel branches apart. The order of
  // the ends is part of the key, so a branch stored the other way round would not be found.
  const auto ip = vetv.numbers("ip"), iq = vetv.numbers("iq"), np = vetv.numbers("np"), p = vetv.numbers("pl_ip");
  for (std::size_t k = 0; k < ip.size(); ++k)
    s.flow_mw[{static_cast<std::int64_t>(ip[k]), static_cast<std::int64_t>(iq[k]), static_cast<std::int64_t>(np[k])}] = p[k];
  return s;
}

// Writes the whole sel column, not just the given nodes. Marks from an earlier call are thereby
// cleared, and an empty set removes them all.
void mark(Workspace& ws, const std::set<std::int64_t>& nodes) {
  auto& node = ws.table("node");
  const auto ny = node.numbers("ny");
  std::vector<double> sel(ny.size());
  for (std::size_t k = 0; k < ny.size(); ++k) sel[k] = nodes.count(static_cast<std::int64_t>(ny[k])) ? 1 : 0;
  node.set_numbers("sel", sel);
}

// A connected set of `count` buses grown breadth-first from `start`, never the slack.
std::set<std::int64_t> connected_set(const Network& net, std::int64_t start, std::size_t count) {
  // Each branch with state 0 is entered at both of its ends, so the search can cross it either
  // way; other branches do not connect anything.
  std::map<std::int64_t, std::vector<std::int64_t>> adjacent;
  for (const auto& b : net.branches)
    if (b.state == 0) adjacent[b.from].push_back(b.to), adjacent[b.to].push_back(b.from);
  std::set<std::int64_t> slack;
  for (const auto& n : net.nodes)
    if (n.tip == 0) slack.insert(n.number);
  std::set<std::int64_t> out;
  std::queue<std::int64_t> next;
  next.push(start);
  // Nodes are checked when taken from the queue, not when added, so one may be queued several
  // times and is dropped on its later visits. A slack node is neither taken nor passed through.
  // The result is smaller than count when the reachable part runs out, and empty when start is
  // itself a slack node.
  while (!next.empty() && out.size() < count) {
    const auto n = next.front();
    next.pop();
    if (out.count(n) || slack.count(n)) continue;
    out.insert(n);
    for (const auto m : adjacent[n]) next.push(m);
  }
  return out;
}

// The order matters: a solved regime is recorded, the nodes are marked and eliminated, and the
// regime is solved again before the second record. What remains of the network must then look as
// it did before.
TEST(Ekv, Case118KeepsVoltagesAndFlows) {
  const auto net = velto::test::load_matpower_network(velto::test::grids_dir() / "case118.m");
  auto ws = velto::test::workspace_of(net, velto::test::kReferenceToleranceMva);
  ASSERT_EQ(ws->rgm(""), 0);
  const auto before = snapshot(*ws);
  const auto eliminated = connected_set(net, 1, 30);
  // connected_set may return fewer nodes than asked for, which would make the test weaker without
  // notice.
  ASSERT_EQ(eliminated.size(), 30u);
  mark(*ws, eliminated);
  // The settings table is given one row before met_ekv is written at index 0.
  ws->tables().item("com_ekviv")->set_size(1);
  ws->tables().item("com_ekviv")->cols()->item("met_ekv")->set_z(0, Value{std::int64_t{1}});
  ws->ekv("");
  ASSERT_EQ(ws->rgm(""), 0);
  const auto after = snapshot(*ws);

  // Exactly the marked nodes are gone; the loop below adds that none of those left was marked.
  EXPECT_EQ(after.voltage_pu.size(), before.voltage_pu.size() - eliminated.size());
  for (const auto& [ny, v] : after.voltage_pu) {
    ASSERT_FALSE(eliminated.count(ny));
    EXPECT_LT(std::abs(v - before.voltage_pu.at(ny)), 1e-3) << "node " << ny;
  }
  std::size_t kept = 0;
  // Goes over the old branches, so equivalent branches added by ekv are not compared. A branch
  // that touched an eliminated node must be gone, and one between two kept nodes must still be
  // there under its key.
  for (const auto& [key, p] : before.flow_mw) {
    const auto it = after.flow_mw.find(key);
    if (eliminated.count(std::get<0>(key)) || eliminated.count(std::get<1>(key))) {
      EXPECT_EQ(it, after.flow_mw.end());
      continue;
    }
    ASSERT_NE(it, after.flow_mw.end());
    ++kept;
    // The tolerance is 1 % of the flow but at least 0.5 MW: a flow of 20 MW may move by 0.5, one
    // of 200 MW by 2.
    EXPECT_LT(std::abs(it->second - p), std::max(0.01 * std::abs(p), 0.5)) << std::get<0>(key) << "-" << std::get<1>(key);
  }
  // Guards against the loop passing because hardly any branch was compared.
  EXPECT_GT(kept, 100u);
  // Generators must leave together with their nodes, or they would refer to nodes that no longer
  // exist.
  for (const auto node : ws->read_numbers(ws->table("Generator"), "Node")) EXPECT_FALSE(eliminated.count(static_cast<std::int64_t>(node)));
}

TEST(Ekv, SmallNetworkIsExactAtItsRegime) {
  auto net = meshed_network();
  // Adds a direct 2–4 branch, so that eliminating node 3 has to place an equivalent beside an
  // existing one.
  net.branches.push_back(transformer(2, 4, 2, 70, 121.0 / 230.0));
  auto ws = velto::test::workspace_of(net, 1e-8);
  ASSERT_EQ(ws->rgm(""), 0);
  const auto before = snapshot(*ws);
  mark(*ws, {3});
  ws->ekv("");
  ASSERT_EQ(ws->rgm(""), 0);
  const auto after = snapshot(*ws);
  // The limits are far tighter than for case118: 1e-9 per unit for voltages and 1e-6 for the 1–2
  // flow. They rest on the 1e-8 tolerance given to the workspace above.
  for (const auto& [ny, v] : after.voltage_pu) EXPECT_NEAR(v, before.voltage_pu.at(ny), 1e-9) << ny;
  // Node 3 joined 1, 2 and 4: three equivalent branches, one of them beside the kept 2–4.
  const auto& vetv = ws->table("vetv");
  // Three equivalents and two kept branches make five. The equivalent between 2 and 4 is looked up
  // with np 1, its own parallel number, so it does not overwrite the kept branch.
  EXPECT_EQ(vetv.rows(), 5u);
  EXPECT_EQ(after.flow_mw.count({2, 4, 1}), 1u);
  EXPECT_NEAR(after.flow_mw.at({1, 2, 0}), before.flow_mw.at({1, 2, 0}), 1e-6);
}

TEST(Ekv, BaseAndUnmarkedNodesStay) {
  auto ws = velto::test::workspace_of(meshed_network(), 1e-6);
  ASSERT_EQ(ws->rgm(""), 0);
  // Must exist before ekv runs, as the message about the base node is written during that call.
  velto::test::LogCapture log;
  mark(*ws, {1});
  ws->ekv("");
  EXPECT_EQ(ws->table("node").rows(), 4u);
  EXPECT_TRUE(log.contains("базисный узел 1 оставлен")) << log.text();
  // Clears the mark left on node 1, so the second call has nothing to eliminate and must leave the
  // four nodes as they are.
  mark(*ws, {});
  ws->ekv("");
  EXPECT_EQ(ws->table("node").rows(), 4u);
  EXPECT_EQ(ws->rgm(""), 0);
}

}  // namespace
}  // namespace velto::engine
