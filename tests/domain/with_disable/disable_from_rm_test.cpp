/*
 * Checks how outage candidates are collected from the model tables into one frame and how that
 * frame is then narrowed. A test marks rows through the "disable" field, lets DisableFromRM read
 * them, and compares keys, schemes and row positions. The frame lists nodes first, then branches,
 * then generators, each with its own sorting. The filter works on the finished frame and returns
 * another one.
 */
#include "domain/with_disable/disable_from_rm.h"

#include <gtest/gtest.h>

#include "domain/with_disable/contingency_fixture.h"
#include "support/log_capture.h"

namespace velto::contingency::test {
namespace {

using Candidates = SmallModel;

std::vector<Value> column(const DataTable& table, const char* name) { return table.column(name).values(); }

TEST_F(Candidates, MarkedNodesBranchesAndGeneratorsInTheirOrder) {
  build();
  auto& tb = *rm_->tb;
  // Node 1 stays unmarked, which leaves 3 nodes, 2 branches and 1 generator, or 6 rows in all.
  // Branch 3-4 meets both parts of the branch condition but appears once.
  tb("node").calc_sel("ny=2 | ny=3 | ny=4", "disable", Value{std::int64_t{1}});
  tb("node").set_array("ny,disable_scheme", {{Value{std::int64_t{2}}, Value{std::string(" 1, 2 # после отключения")}}});
  tb("vetv").calc_sel("ip=3 | iq=4", "disable", Value{std::int64_t{1}});
  tb("Generator").calc_sel("", "disable", Value{std::int64_t{1}});
  yaml::Node panel = yaml::Node::mapping();
  panel.set("FIELD_DISABLE", true);
  DisableFromRM reader;
  const DataTable frame = reader.get_disable_df_all(*model_, panel);

  EXPECT_EQ(column(frame, "table"), (std::vector<Value>{Value{"node"}, Value{"node"}, Value{"node"}, Value{"vetv"},
                                                        Value{"vetv"}, Value{"Generator"}}));
  // Nodes by nominal voltage from the highest, then name.
  EXPECT_EQ(column(frame, "s_key")[0], Value{std::int64_t{4}});
  EXPECT_EQ(column(frame, "s_key")[1], Value{std::int64_t{2}});
  EXPECT_EQ(column(frame, "s_key")[2], Value{std::int64_t{3}});
  // The scheme text is normalised: the part from # on is cut off and the spaces are removed, so "
  // 1, 2 # после отключения" becomes "1,2".
  EXPECT_EQ(frame.at(1, "disable_scheme"), Value{"1,2"});
  EXPECT_EQ(frame.at(1, "repair_scheme"), Value{"5"});
  // The index is the row in the model table, not the position in the frame: node 2 is second in
  // both, but branch 1-4 below keeps row 3.
  EXPECT_EQ(frame.at(1, "index"), Value{std::int64_t{1}});
  // Branches by start-node voltage from the highest: 1-4 (row 3 of vetv) before 3-4 (row 2).
  EXPECT_EQ(frame.at(3, "s_key"), Value{"1,4"});
  EXPECT_EQ(frame.at(3, "index"), Value{std::int64_t{3}});
  EXPECT_EQ(frame.at(4, "index"), Value{std::int64_t{2}});
  EXPECT_FALSE(frame.contains("dname"));
  EXPECT_FALSE(frame.contains("name"));

  // With the condition, 220 kV nodes stay only when taken into account in repairs.
  const DataTable reduced = reader.filter_node(frame, true);
  // Node 4 stays although its repair_consider is 0, because it is a 330 kV node. Node 3, at 220 kV
  // with the same 0, is the one row removed.
  EXPECT_EQ(column(reduced, "s_key")[0], Value{std::int64_t{4}});
  EXPECT_EQ(column(reduced, "s_key")[1], Value{std::int64_t{2}});
  EXPECT_EQ(reduced.row_count(), 5u);
  EXPECT_EQ(reader.filter_node(frame, false).row_count(), 6u);
}

TEST_F(Candidates, NoneMarkedGivesAnEmptyFrameWithAWarning) {
  build();
  velto::test::LogCapture log;
  DisableFromRM reader;
  // An empty result is a normal outcome here: the caller gets a frame without rows and a warning,
  // not an exception.
  EXPECT_EQ(reader.get_disable_df_all(*model_, yaml::Node::mapping()).row_count(), 0u);
  EXPECT_TRUE(log.contains("Не найдены элементы для отключения всех возможных комбинаций.", "warning"));
}

}  // namespace
}  // namespace velto::contingency::test
