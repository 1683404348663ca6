/*
 * Checks how a calculation model becomes a graph. get_data_from_rm reads node and branch frames
 * under optional selections, and BuilderNxFromRM::create_example turns them into a GraphNX with
 * display attributes. The models live in memory, filled from short literal rows, with each
 * selection registered as a row filter under the text the test later passes. Error messages are
 * compared word for word, so rewording one means changing its test too.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/graph/branch_type_check.h"
#include "domain/graph/builder_nx_from_rm.h"
#include "domain/graph/fake_model.h"
#include "domain/graph/graph_nx.h"
#include "domain/graph/rm_frames.h"

namespace velto::graph {
namespace {

using test::BranchRow;
using test::FakeModel;
using test::NodeRow;

GraphNX read_graph(FakeModel& model, const std::string& node_sel = "", const std::string& vetv_sel = "") {
  return BuilderNxFromRM::create_example(get_data_from_rm(model, node_sel, vetv_sel));
}

TEST(ModelGraphReading, SelectionErrorsCarryTheUsersText) {
  FakeModel model;
  test::fill(model, {{1, "А", 110}, {2, "Б", 110}, {3, "В", 110}}, {{1, 2, 0, 0, 1, 4}});
  // The selection exists but matches nothing, so the error comes from the reader and not from the
  // fake's own complaint about an unknown selection.
  model.node_table.selections["ny>100"] = [](const RowView&) { return false; };
  model.node_table.selections["ny=3"] = [](const RowView& row) { return as_int(row["ny"]) == 3; };
  try {
    get_data_from_rm(model, "ny>100");
    // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "По выборке узлов «ny>100» строк в таблице node не найдено");
  }
  try {
    // Node 3 is found, but the only branch joins 1 and 2, so the node check passes and the branch
    // check fails.
    get_data_from_rm(model, "ny=3", NODE_SETSEL);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Нет ветвей между узлами по выборке «ny=3»");
  }
  FakeModel empty;
  test::fill(empty, {}, {});
  try {
    get_data_from_rm(empty);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Нет узлов в базе данных РМ");
  }
  FakeModel no_branches;
  test::fill(no_branches, {{1, "А", 110}}, {});
  EXPECT_THROW(
      {
        try {
          get_data_from_rm(no_branches);
        } catch (const ValueError& e) {
          EXPECT_STREQ(e.what(), "Нет ветвей в базе данных РМ");
          // Rethrown so that EXPECT_THROW still sees the exception after its text has been
          // compared.
          throw;
        }
      },
      ValueError);
}

TEST(ModelGraphReading, NodeSetselKeepsBranchesBetweenReadNodesAndIgnoresAnEmptySelection) {
  FakeModel model;
  test::fill(model, {{1, "А", 110}, {2, "Б", 110}, {3, "В", 220}}, {{1, 2, 0, 0, 1, 4}, {2, 3, 0, 1, 0, 9}});
  model.node_table.selections["ny<3"] = [](const RowView& row) { return as_int(row["ny"]) < 3; };
  // Nodes 1 and 2 pass the filter, so branch 1-2 stays and 2-3 is dropped because its far end was
  // not read.
  const RmFrames some = get_data_from_rm(model, "ny<3", NODE_SETSEL);
  EXPECT_EQ(some.vetv.row_count(), 1u);
  const RmFrames all = get_data_from_rm(model, "", NODE_SETSEL);
  // Branch 2-3 joins 110 to 220, so the 110 expected below can only be the voltage of its ip node.
  ASSERT_EQ(all.vetv.row_count(), 2u);
  // The ip node's number and voltage travel with the branch.
  EXPECT_EQ(as_double(all.vetv.at(1, "uhom")), 110);
  EXPECT_TRUE(some.vetv.contains("ny"));
  EXPECT_FALSE(all.area);
}

TEST(ModelGraphReading, ShortCircuitModelsReadZeroSequenceFieldsAndNoLoads) {
  FakeModel rst("rst"), rg2("rg2");
  // Both models hold the same rows, so any difference comes from the extension. The fake returns
  // an empty column for a field it lacks, which means contains shows what was asked for, not what
  // the data had.
  for (FakeModel* m : {&rst, &rg2}) test::fill(*m, {{1, "А", 110}, {2, "Б", 110}}, {{1, 2, 0, 0, 1, 4}});
  const RmFrames a = get_data_from_rm(rst);
  const RmFrames b = get_data_from_rm(rg2);
  EXPECT_TRUE(a.vetv.contains("x0"));
  EXPECT_FALSE(a.node.contains("pn"));
  EXPECT_TRUE(b.node.contains("bsh"));
  EXPECT_FALSE(b.vetv.contains("r0"));
}

TEST(ModelGraph, BranchFromAnUnreadNodeIsDroppedOneToAnUnreadNodeMakesABareNode) {
  FakeModel model;
  // Node 9 is an ip end that was not read, so 9-1 disappears and 9 never becomes a node. Node 7 is
  // an iq end, so 2-7 stays and 7 is added without attributes.
  test::fill(model, {{1, "А", 110}, {2, "", 110}}, {{9, 1, 0, 0, 1, 4}, {2, 7, 0, 0, 1, 4}});
  const GraphNX graph = read_graph(model);
  EXPECT_EQ(graph.nodes(), (std::vector<NodeKey>{"1", "2", "7"}));
  ASSERT_EQ(graph.edge_count(), 1u);
  EXPECT_EQ(graph.edges()[0].from, "2");
  EXPECT_TRUE(graph.get_data("7").empty());
  // An empty name becomes a label of one space, not an empty string.
  EXPECT_EQ(as_text(graph.get_data("2").at("label")), " ");
  EXPECT_EQ(as_text(graph.get_data("1").at("label")), "А");
  EXPECT_THROW(graph.get_data("5"), KeyError);
}

TEST(ModelGraph, ParallelBranchesAreSeparateEdgesFoundByNp) {
  FakeModel model;
  test::fill(model, {{1, "А", 110}, {2, "Б", 110}}, {{1, 2, 1, 0, 1, 4, "первая"}, {1, 2, 2, 0, 1, 4, "вторая"}});
  GraphNX graph = read_graph(model);
  EXPECT_EQ(graph.edge_count(), 2u);
  EXPECT_EQ(as_text(graph.get_data("1", "2", 2).at("title")), "вторая");
  EXPECT_EQ(as_text(graph.get_data({Value(std::int64_t{1}), Value(std::int64_t{2}), Value(std::int64_t{1})}).at("name")),
            "первая");
  try {
    // Lookup follows the stored direction: 1-2 exists, but asking for 2-1 fails.
    graph.get_data("2", "1", 2);
    FAIL();
  } catch (const KeyError& e) {
    EXPECT_STREQ(e.what(), "Ветка 2-1 не существует в графе.");
  }
  try {
    graph.get_data("1", "2", 3);
    FAIL();
  } catch (const KeyError& e) {
    EXPECT_STREQ(e.what(), "Ветка 1-2 не содержит данных для с np=3.");
  }
  EXPECT_THROW(graph.get_data(std::vector<Value>{Value(1.0), Value(2.0)}), ValueError);
  // The returned attributes are the graph's own.
  graph.get_data("1", "2", 1)["name"] = Value(std::string("изменена"));
  EXPECT_EQ(as_text(graph.get_data("1", "2", 1).at("name")), "изменена");
}

TEST(ModelGraph, DisplayAttributesOfNodesAndBranches) {
  FakeModel model;
  test::fill(model, {{1, "А", 220}, {2, "Б", 220}, {3, "В", 110}, {4, "Г", 500}},
             {{1, 2, 0, 0, 10, 82}, {1, 2, 1, 0, 10, 4}, {3, 1, 0, 1, 1, 40}, {4, 1, 0, 2, 0, 0}});
  // fill sets sta to 0 on every branch, so the second 1-2 branch is changed here; it is the one
  // expected to carry brokenImage.
  model.vetv_table.data.set(1, model.vetv_table.data.position("sta"), Value(std::int64_t{1}));
  const GraphNX graph = read_graph(model);
  const auto& long_line = graph.get_data("1", "2", 0);
  EXPECT_EQ(as_int(long_line.at("length")), 200);  // 82 Ω over 0.41 Ω/km
  EXPECT_EQ(as_int(long_line.at("width")), 5);
  EXPECT_FALSE(long_line.contains("brokenImage"));
  const auto& short_line = graph.get_data("1", "2", 1);
  // 4 over 0.41 is about 9.8, yet 30 is expected: a short line is not drawn at its computed
  // length.
  EXPECT_EQ(as_int(short_line.at("length")), 30);
  EXPECT_TRUE(as_bool(short_line.at("brokenImage")));
  // Branches 3-1 and 4-1 share their iq node, so the difference between widths 3 and 11 cannot
  // come from that end's voltage.
  EXPECT_EQ(as_int(graph.get_data("3", "1", 0).at("width")), 3);
  EXPECT_EQ(as_int(graph.get_data("3", "1", 0).at("length")), 15);
  EXPECT_EQ(as_int(graph.get_data("4", "1", 0).at("width")), 11);
  EXPECT_EQ(as_int(graph.get_data("4", "1", 0).at("length")), 10);
  EXPECT_EQ(as_text(graph.get_data("1").at("color")), "#B5B500");
  EXPECT_EQ(as_int(graph.get_data("3").at("size")), 10);
}

}  // namespace
}  // namespace velto::graph
