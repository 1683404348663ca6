/*
 * Checks the numeric rules that draw a grid model as a graph and that recognise a transformer
 * entered as a line. The drawing rules and analyze_vetv are tried on bare numbers and attributes.
 * The whole path is then run: a FakeModel is filled, its tables are read, a graph is built from
 * them and check_tip_vetv_nx_rm goes over it. The outcome is visible in three places: the returned
 * table, the graph's branch attributes and the writes recorded by the fake model.
 */
#include <gtest/gtest.h>

#include "domain/graph/branch_type_check.h"
#include "domain/graph/builder_nx_from_rm.h"
#include "domain/graph/fake_model.h"
#include "domain/graph/rm_frames.h"

namespace velto::graph {
namespace {

using test::FakeModel;

TEST(ModelGraphRules, NodeSizeWidthAndLengthByVoltage) {
  const std::vector<std::pair<double, int>> sizes{{10, 5}, {35, 7}, {110, 10}, {220, 15}, {500, 20}, {750, 25}};
  for (const auto& [u, size] : sizes) EXPECT_EQ(size_node(u), size) << u;
  const std::vector<std::pair<double, int>> widths{{110, 3}, {220, 5}, {500, 11}, {10, 1}};
  for (const auto& [u, width] : widths) EXPECT_EQ(BuilderNxFromRM::branch_width(u), width) << u;

  struct Case {
    double tip, r, x, uhom;
    int length;
  };
  // The sign of x has no effect: 82 and -82 both give 200, while x = 4 gives 30. With r lowered to
  // 1, the same x = 82 gives 15, equal to the length of the tip 1 case.
  const std::vector<Case> lengths{
      {0, 10, 82, 220, 200}, {0, 10, -82, 220, 200}, {0, 10, 4, 220, 30}, {0, 1, 82, 220, 15},
      {0, 10, 82, 123, 30},  {1, 1, 10, 110, 15},    {2, 0, 0, 110, 10},  {3, 0, 0, 110, 20}};
  for (const Case& c : lengths) {
    EXPECT_EQ(BuilderNxFromRM::branch_length(c.tip, c.r, c.x, c.uhom), c.length) << c.x << " at " << c.uhom;
  }
}

TEST(ModelGraphRules, LineImpedancesThatMeanATransformer) {
  struct Case {
    double r, x, uhom;
    bool transformer;
    std::optional<std::pair<double, double>> zero_sequence = std::nullopt;
  };
  // The limit on x/r depends on voltage: with r = 1 it lies between 7 and 8 at 35 kV, 13 and 14 at
  // 110 kV, and 39 and 41 at 330 kV. A negative x marks the branch at once in the 500 kV case, and
  // with r = 0 the size of x decides. The last two rows have a ratio of just 2, so the mark comes
  // from r0 and x0 lying close to r and x: 10.2/20.5 passes, 11.0/20.0 does not.
  const std::vector<Case> cases{
      {1, 14, 110, true},   {1, 13, 110, false},  {1, 35, 500, false}, {1, 41, 500, true},
      {1, -2, 500, true},   {0, 0.6, 110, true},  {0, 0.4, 110, false}, {1, 8, 35, true},
      {1, 7, 35, false},    {1, 39, 330, false},  {1, 41, 330, true},  {1, 20, 330, false},
      {10, 20, 220, true, std::pair{10.2, 20.5}}, {10, 20, 220, false, std::pair{11.0, 20.0}},
  };
  for (const Case& c : cases) {
    Attributes attrs{{"r", Value(c.r)}, {"x", Value(c.x)}, {"uhom", Value(c.uhom)}, {"tip", Value(std::int64_t{0})}};
    if (c.zero_sequence) {
      attrs["r0"] = Value(c.zero_sequence->first);
      attrs["x0"] = Value(c.zero_sequence->second);
    }
    analyze_vetv(attrs);
    // The contains test goes first because operator[] would add a missing ktr to the attributes.
    const bool marked = attrs.contains("ktr") && as_int(attrs["ktr"]) == 1;
    EXPECT_EQ(marked, c.transformer) << c.r << "/" << c.x << " at " << c.uhom;
    EXPECT_EQ(as_int(attrs["tip"]), marked ? 1 : 0);
  }
}

// Node 2 has one line (1-2) and two transformers; nodes 5 and 6 have four branches each.
void fill_candidates(FakeModel& model, double uhom) {
  // Л-1 and Л-2 both have x/r = 14, enough for a transformer at 110 kV, so their surroundings
  // alone tell them apart. The other lines have a ratio of 4 and stay below the limit.
  test::fill(model, {{1, "А", uhom}, {2, "Б", uhom}, {3, "В", 10}, {4, "Г", 10}, {5, "Д", uhom}, {6, "Е", uhom},
                     {7, "Ж", uhom}, {8, "З", uhom}, {9, "И", uhom}, {10, "К", uhom}},
             {{1, 2, 0, 0, 1, 14, "Л-1"},
              {2, 3, 0, 1, 1, 40},
              {2, 4, 0, 1, 1, 40},
              {5, 6, 0, 0, 1, 14, "Л-2"},
              {5, 7, 0, 0, 1, 4},
              {5, 8, 0, 0, 1, 4},
              {5, 9, 0, 0, 1, 4},
              {6, 7, 0, 0, 1, 4},
              {6, 8, 0, 0, 1, 4},
              {6, 10, 0, 0, 1, 4}});
}

TEST(ModelGraphRules, CheckTurnsOnlyCandidateLinesIntoTransformers) {
  FakeModel model;
  fill_candidates(model, 110);
  GraphNX graph = BuilderNxFromRM::create_example(get_data_from_rm(model));
  // With false the check reports what it would change but touches neither the graph nor the model,
  // which lets the next call run on the same graph and return an equal table.
  const auto dry = check_tip_vetv_nx_rm(model, graph, false);
  ASSERT_TRUE(dry);
  ASSERT_EQ(dry->row_count(), 1u);
  EXPECT_EQ(as_text(dry->at(0, "name")), "Л-1");
  EXPECT_EQ(as_int(graph.get_data("1", "2", 0).at("tip")), 0);
  EXPECT_TRUE(model.vetv_table.writes.empty());

  const auto done = check_tip_vetv_nx_rm(model, graph, true);
  ASSERT_TRUE(done);
  EXPECT_EQ(*done, *dry);
  EXPECT_EQ(as_int(graph.get_data("1", "2", 0).at("tip")), 1);
  EXPECT_EQ(as_int(graph.get_data("1", "2", 0).at("ktr")), 1);
  // Branch 5-6 has the same impedances as 1-2 but stays a line, because both its ends have four
  // branches.
  EXPECT_EQ(as_int(graph.get_data("5", "6", 0).at("tip")), 0);
  ASSERT_EQ(model.vetv_table.writes.size(), 1u);
  const auto& [written, mode] = model.vetv_table.writes[0];
  EXPECT_EQ(mode, grid::ImportMode::UPDATE);
  // The update carries the branch key plus ktr and sel; tip is changed in the graph and is not
  // among the written columns.
  EXPECT_EQ(written.keys(), (std::vector<ColumnKey>{"ip", "iq", "np", "ktr", "sel"}));
  EXPECT_EQ(as_int(written.at(0, "sel")), 1);
}

TEST(ModelGraphRules, LinesBelow100KvAreNeverExamined) {
  FakeModel model;
  fill_candidates(model, 90);
  GraphNX graph = BuilderNxFromRM::create_example(get_data_from_rm(model));
  // The impedances are unchanged from the 110 kV case, so voltage alone rules the lines out. The
  // result is an empty optional, not a table without rows.
  EXPECT_FALSE(check_tip_vetv_nx_rm(model, graph, true));
  EXPECT_TRUE(model.vetv_table.writes.empty());
}

}  // namespace
}  // namespace velto::graph
