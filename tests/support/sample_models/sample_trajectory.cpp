/*
 * Turns a loading trajectory into table rows ready for the bulk writes: one settings row, then one
 * row per node and per generator.
 */
#include "support/sample_models/sample_trajectory.h"

namespace velto::test::sample {

std::vector<TableRows> trajectory_tables(const Trajectory& trajectory) {
  using I = std::int64_t;
  // Standard loading, controlled values described and added at every step.
  Rows settings{{Value(I(0)), Value(trajectory.steps), Value(trajectory.step), Value(trajectory.smallest_step),
                 Value(I(0)), Value(I(0))}};
  Rows nodes;
  for (const auto& n : trajectory.nodes)
    nodes.push_back({Value(I(0)), Value(n.ny), Value(n.pn), Value(n.qn), Value(n.pg)});
  Rows generators;
  for (const auto& [num, p] : trajectory.generators) generators.push_back({Value(I(0)), Value(num), Value(p)});
  // Values are matched to columns by position, so each list must keep the order of its rows:
  // "sta,Num,P" takes {0, num, p}.
  return {{"ut_common", "tip,iter,step,eps,kv,add_kv", std::move(settings)},
          {"ut_node", "sta,ny,pn,qn,pg", std::move(nodes)},
          {"ut_Gen", "sta,Num,P", std::move(generators)}};
}

}  // namespace velto::test::sample
