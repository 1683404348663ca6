#include "domain/calc/option_save_i_/node_current_calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "core/log/log.h"
#include "domain/calc/option_save_i_/node_result_builder.h"

namespace velto {
namespace {

using Nodes = std::vector<std::int64_t>;
constexpr std::int64_t A = 10, B = 20, C = 30, X = 99;

NodeBranch line(std::int64_t ip, std::int64_t iq, double current, double pl_ip) {
  return {ip, iq, 0, current, current, pl_ip, 0};
}
NodeBranch breaker(std::int64_t ip, std::int64_t iq, double current, double pl_ip = 1.0) {
  return {ip, iq, 0, current, current, pl_ip, 2};
}

struct Collector {
  explicit Collector(Nodes nodes)
      : names{{A, "ПС А"}, {B, "ПС Б"}, {C, "ПС В"}},
        calculator(nodes, names),
        builder(nodes, names, "Контролируемые элементы", "I_макс_узла,А", calculator) {}
  Rows rows(const std::vector<NodeBranch>& branches) const {
    return builder.collect_nodes_data(branches, calculator.find_switch_clusters(branches));
  }
  std::map<std::int64_t, std::string> names;
  NodeCurrentCalculator calculator;
  NodeResultBuilder builder;
};

TEST(NodeCurrents, ClusterOfTwoNodesJoinedByASwitch) {
  Collector collector({A, B});
  // A line brings 100 A into A, the switch A-B carries it on, a line takes it away from B.
  const std::vector<NodeBranch> branches{line(1, A, 100, 50), breaker(A, B, 100, 50), line(B, 2, 100, 50)};
  EXPECT_DOUBLE_EQ(collector.calculator.get_sum_i_for_ny(branches, A), 100);
  EXPECT_DOUBLE_EQ(collector.calculator.get_sum_i_for_ny(branches, B), 100);
  const Rows rows = collector.rows(branches);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Row{Value{std::string("10")}, Value{std::string("ПС А")}, Value{100.0}}));
  EXPECT_EQ(rows[1], (Row{Value{std::string("20")}, Value{std::string("ПС Б")}, Value{100.0}}));
  EXPECT_EQ(rows[2], (Row{Value{std::string("10 20")}, Value{std::string("Кластер: ПС А, ПС Б")}, Value{std::int64_t{100}}}));
}

TEST(NodeCurrents, EdgeCases) {
  {
    // Every branch carries power away from A: nothing flows into it, its sum is 0 and it has no row.
    Collector collector({A});
    EXPECT_TRUE(collector.rows({line(A, 1, 80, 30), line(2, A, 80, -30)}).empty());
  }
  {
    // A load node fed from both sides: the currents flowing into it add up, whichever end it is.
    Collector collector({A});
    const Rows rows = collector.rows({line(1, A, 80, 30), line(A, 2, 60, -30), line(A, 3, 500, 10)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(2), Value{140.0});
  }
  {
    // A switch to an uncontrolled node joins nothing.
    Collector collector({A});
    EXPECT_TRUE(collector.calculator.find_switch_clusters({breaker(A, X, 10)}).empty());
  }
  {
    // Three nodes chained by two switches: one cluster, its numbers ascending whatever the order.
    Collector collector({C, A, B});
    const std::vector<NodeBranch> branches{breaker(C, B, 5), breaker(B, A, 5), line(1, C, 40, 10)};
    const auto clusters = collector.calculator.find_switch_clusters(branches);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0], (Nodes{C, B, A}));
    const Rows rows = collector.rows(branches);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().at(0), Value{std::string("10 20 30")});
    EXPECT_EQ(rows.back().at(1), Value{std::string("Кластер: ПС А, ПС Б, ПС В")});
  }
  {
    // Internal switches carrying more than the nodes' sums: the cluster gets 0 and no row.
    Collector collector({A, B});
    const std::vector<NodeBranch> branches{{A, B, 0, 0.0, 300.0, 1.0, 2}, line(A, 1, 50, 1)};
    EXPECT_EQ(collector.calculator.get_cluster_current(branches, {A, B}), 0);
    for (const Row& row : collector.rows(branches)) EXPECT_NE(as_text(row.at(0)), "10 20");
  }
  {
    // The start current counts when power flows back into the start; the cluster current is rounded half to even.
    Collector collector({A, B});
    const std::vector<NodeBranch> branches{{A, 1, 0, 12.5, 7.0, -1.0, 0}, breaker(A, B, 0)};
    EXPECT_DOUBLE_EQ(collector.calculator.get_sum_i_for_ny(branches, A), 12.5);
    EXPECT_EQ(collector.calculator.get_cluster_current(branches, {A, B}), 12);
  }
}

// 200 controlled nodes in pairs joined by 300 switches, a line at each node and lines between them
// that carry power either way.
struct SwitchedGrid {
  Nodes nodes;
  std::map<std::int64_t, std::string> names;
  std::vector<NodeBranch> branches;
  SwitchedGrid() {
    for (std::int64_t n = 1; n <= 200; ++n) {
      nodes.push_back(n);
      names[n] = "Узел " + std::to_string(n);
      branches.push_back(line(n, 1000 + n, 10.0 + static_cast<double>(n), 5));
      const double current = 0.1 * static_cast<double>(n);
      branches.push_back({n, 1 + n % 200, 0, current, current + 0.05, n % 3 == 0 ? -1.0 : 2.0, 0});
    }
    for (std::int64_t s = 0; s < 300; ++s) branches.push_back(breaker(1 + (s % 200), 1 + ((s * 7 + 1) % 200), 1.0));
  }
  Rows rows(spdlog::level::level_enum level) const {
    auto logger = log::get(std::string("velto.test.node_currents_") + std::to_string(static_cast<int>(level)));
    logger->set_level(level);
    NodeCurrentCalculator calculator(nodes, names, "ib", "ie", logger);
    NodeResultBuilder builder(nodes, names, "Контролируемые элементы", "I_макс_узла,А", calculator);
    return builder.collect_nodes_data(branches, calculator.find_switch_clusters(branches));
  }
};

// Without the log of each node's contributions the node sums come from one pass over the branches:
// the same rows, to the bit.
TEST(NodeCurrents, TheSameRowsWithAndWithoutTheLogOfContributions) {
  const SwitchedGrid grid;
  const Rows logged = grid.rows(spdlog::level::info);
  ASSERT_GT(logged.size(), 200u);
  EXPECT_EQ(grid.rows(spdlog::level::warn), logged);
}

// One situation's sums and clusters of that grid, with the info and debug logs off.
TEST(NodeCurrentsBenchmark, TwoHundredNodesAndThreeHundredSwitchesWithinOneMillisecond) {
  const SwitchedGrid grid;
  auto quiet = log::get("velto.test.node_currents_quiet");
  quiet->set_level(spdlog::level::warn);
  NodeCurrentCalculator calculator(grid.nodes, grid.names, "ib", "ie", quiet);
  NodeResultBuilder builder(grid.nodes, grid.names, "Контролируемые элементы", "I_макс_узла,А", calculator);
  Rows rows;
  // The fastest of the repeats: a machine busy with the rest of the suite stretches the others.
  double ms = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    rows = builder.collect_nodes_data(grid.branches, calculator.find_switch_clusters(grid.branches));
    ms = std::min(ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  EXPECT_GT(rows.size(), 200u);
  EXPECT_LT(ms, 1.0);
}

}  // namespace
}  // namespace velto
