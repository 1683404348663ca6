// A model rebuilt after changes sums only the rows of Y that can have changed and mends the islands
// locally: each build must give the admittances, supply and connections of a model built afresh, bit
// for bit.

#include "engine/regime/regime_model.h"
#include "support/matpower/matpower_network.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace velto::engine {
namespace {

void expect_as_built_afresh(const RegimeModel& kept, const Network& net) {
  RegimeModel fresh;
  ASSERT_TRUE(fresh.build(net, StartMode::Stored));
  ASSERT_EQ(kept.y().size(), fresh.y().size());
  for (std::size_t k = 0; k < kept.y().size(); ++k) {
    ASSERT_EQ(kept.y()[k].real(), fresh.y()[k].real()) << "entry " << k;
    ASSERT_EQ(kept.y()[k].imag(), fresh.y()[k].imag()) << "entry " << k;
  }
  EXPECT_EQ(kept.supplied(), fresh.supplied());
  EXPECT_EQ(kept.unsupplied_count(), fresh.unsupplied_count());
  for (std::size_t b = 0; b < net.branches.size(); ++b) EXPECT_EQ(kept.connection(b), fresh.connection(b)) << b;
}

TEST(RegimeModelAssembly, RebuildsAfterChangesEqualAFreshBuild) {
  const auto base = velto::test::load_matpower_network(velto::test::grids_dir() / "case118.m");
  // A radial end (a node with one branch) so that an outage cuts it off.
  std::vector<int> degree(base.nodes.size(), 0);
  RegimeModel probe;
  ASSERT_TRUE(probe.build(base, StartMode::Stored));
  for (const auto& s : probe.structure().branches()) {
    ++degree[s.from];
    ++degree[s.to];
  }
  std::size_t radial = base.branches.size();
  for (std::size_t b = 0; b < base.branches.size() && radial == base.branches.size(); ++b) {
    const auto& s = probe.structure().branches()[b];
    if (degree[s.from] == 1 || degree[s.to] == 1) radial = b;
  }
  ASSERT_LT(radial, base.branches.size());

  using Change = std::function<void(Network&)>;
  const std::vector<std::pair<std::string, Change>> changes = {
      {"one branch off", [](Network& n) { n.branches[3].state = 1; }},
      {"another off, the first back", [](Network& n) { n.branches[7].state = 1; }},
      {"open at its start", [](Network& n) { n.branches[10].state = 2; }},
      {"open at its end", [](Network& n) { n.branches[11].state = 3; }},
      {"two parallel changes", [](Network& n) { n.branches[20].state = 1, n.branches[21].state = 1; }},
      {"a radial end cut off", [radial](Network& n) { n.branches[radial].state = 1; }},
      {"back to the base", [](Network&) {}},
      {"the radial end cut off again", [radial](Network& n) { n.branches[radial].state = 1; }},
      {"and another branch off with it", [radial](Network& n) { n.branches[radial].state = n.branches[30].state = 1; }},
      {"two branches off elsewhere", [](Network& n) { n.branches[40].state = n.branches[50].state = 1; }},
      {"a shunt changed", [](Network& n) { n.nodes[5].shunt_b_us += 50; }},
      {"a branch's reactance changed", [](Network& n) { n.branches[15].x_ohm *= 1.5; }},
      {"a node out of service", [](Network& n) { n.nodes[40].in_service = false; }},
      {"a transformer's ratio changed", [](Network& n) {
         for (auto& b : n.branches)
           if (b.is_transformer()) {
             b.ratio *= 1.01;
             break;
           }
       }},
  };
  // The same changes once more with the radial end a base node of its own: cut off, it stays supplied.
  auto with_second_base = base;
  const auto& s = probe.structure().branches()[radial];
  with_second_base.nodes[degree[s.from] == 1 ? s.from : s.to].tip = 0;
  for (const Network* start : {&base, static_cast<const Network*>(&with_second_base)}) {
    SCOPED_TRACE(start == &base ? "one base node" : "a second base node at the radial end");
    RegimeModel kept;
    ASSERT_TRUE(kept.build(*start, StartMode::Stored));
    for (const auto& [name, change] : changes) {
      SCOPED_TRACE(name);
      auto net = *start;
      change(net);
      ASSERT_TRUE(kept.build(net, StartMode::Stored));
      expect_as_built_afresh(kept, net);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace velto::engine
