// The network analysis on a hand-drawn graph: a radial spur, an isolated line, an isolated node, two
// transits and direct branches between nodal points (one pair of them parallel), with the marking
// of the elements to switch off.

#include <gtest/gtest.h>

#include "blank_model.h"
#include "infrastructure/rastr/rastr_model_fun/rm_graph_analysis.h"

namespace velto::rastr {
namespace {

using test::I;

//      1 - 2 - 3 - 10 ===== 14 (two parallels) - 20          100 - 101      200
//                  10 - 11 - 12 - 20,  10 - 13 - 20,  10 - 20
class GraphAnalysis : public test::BlankModel {
 protected:
  void SetUp() override {
    BlankModel::SetUp();
    Rows nodes;
    for (const I ny : {1, 2, 3, 10, 11, 12, 13, 14, 20, 100, 101, 200})
      nodes.push_back({ny, ny == 10 || ny == 20 ? 220.0 : 110.0});
    add("node", "ny,uhom", nodes);
    // ip, iq, np, x (0 with r 0 makes a switch), groupid, pl_ip
    add("vetv", "ip,iq,np,x,groupid,pl_ip",
        {{I{1}, I{2}, I{0}, 1.0, I{0}, 0.0},     {I{2}, I{3}, I{0}, 1.0, I{0}, 0.0},
         {I{3}, I{10}, I{0}, 1.0, I{0}, 0.0},    {I{10}, I{20}, I{0}, 1.0, I{0}, 5.0},
         {I{10}, I{11}, I{0}, 1.0, I{0}, 30.0},  {I{11}, I{12}, I{0}, 1.0, I{0}, 29.0},
         {I{12}, I{20}, I{0}, 1.0, I{0}, 28.0},  {I{10}, I{13}, I{0}, 0.0, I{0}, 30.4},
         {I{13}, I{20}, I{0}, 1.0, I{0}, 29.9},  {I{10}, I{14}, I{0}, 1.0, I{0}, 1.0},
         {I{10}, I{14}, I{1}, 1.0, I{0}, 1.0},   {I{14}, I{20}, I{0}, 1.0, I{0}, 2.0},
         {I{100}, I{101}, I{0}, 1.0, I{0}, 0.0}});
    // Rows that get no value keep theirs.
    table("node").calc_sel("ny=1|ny=100", "transit", I{77});
    table("vetv").calc_sel("ip=100", "transit", I{77});
  }
  I node_transit(I ny) { return as_int(value("node", "transit", "ny=" + std::to_string(ny))); }
  I branch_transit(const std::string& key) { return as_int(value("vetv", "transit", key)); }
  std::vector<std::string> marked(const std::string& field) {
    std::vector<std::string> out;
    for (const Row& row : table("vetv").get_array("ip,iq,np", field + "=1"))
      out.push_back(as_text(row[0]) + "," + as_text(row[1]) + "," + as_text(row[2]));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(GraphAnalysis, TransitsNodalPointsAndDeadEnds) {
  NetworkAnalysis an(rm());
  EXPECT_FALSE(an);
  an.network_analysis(false);
  const std::pair<I, I> nodes[] = {{1, 77}, {2, 0}, {3, 0}, {10, -5}, {11, 1}, {12, 1}, {13, 2},
                                   {14, -3}, {20, -4}, {100, 77}, {101, 0}, {200, 3}};
  for (const auto& [ny, transit] : nodes) EXPECT_EQ(node_transit(ny), transit) << "node " << ny;
  // Chain transits first, then the branches between nodal points in row order.
  const std::pair<const char*, I> branches[] = {
      {"ip=1&iq=2", 0},  {"ip=2&iq=3", 0},   {"ip=3&iq=10", 0},  {"ip=10&iq=20", 4},
      {"ip=10&iq=11", 1}, {"ip=11&iq=12", 1}, {"ip=12&iq=20", 1}, {"ip=10&iq=13", 2},
      {"ip=13&iq=20", 2}, {"ip=10&iq=14&np=0", 5}, {"ip=10&iq=14&np=1", 6}, {"ip=14&iq=20", 7},
      {"ip=100&iq=101", 77}};
  for (const auto& [key, transit] : branches) EXPECT_EQ(branch_transit(key), transit) << key;
  EXPECT_EQ(an.to_string(), "NetworkAnalysis(transits=9)");
  EXPECT_TRUE(an);
  EXPECT_EQ(rows("node", "disable"), 0);
}

TEST_F(GraphAnalysis, MarksLargeNodalPointsAndTransitEnds) {
  NetworkAnalysis an(rm());
  an.network_analysis(true, "disable", "ny=10");
  EXPECT_EQ(table("node").count(), 12);  // left at all nodes
  EXPECT_EQ(rows("node", "disable"), 1);
  EXPECT_EQ(as_int(value("node", "disable", "ny=10")), 1);
  // 10-20 and the parallels are transits of their own; 10-11-12-20 carries 2 MW of its own, so both
  // ends go; 10-13-20 carries 0.5 MW, and its first end is a switch, so only the second goes.
  EXPECT_EQ(marked("disable"), (std::vector<std::string>{"10,11,0", "10,14,0", "10,14,1", "10,20,0", "12,20,0",
                                                         "13,20,0"}));

  // Two windings of one group: the end with the higher voltage sum, the second on a tie.
  table("vetv").calc_sel("ip=10&iq=11|ip=12&iq=20", "groupid", I{5});
  an.network_analysis(true, "all_disable", "ny=10");
  EXPECT_EQ(marked("all_disable"),
            (std::vector<std::string>{"10,14,0", "10,14,1", "10,20,0", "12,20,0", "13,20,0"}));
  table("vetv").calc_sel("", "all_disable", I{0});
  table("node").calc_sel("ny=10", "uhom", 500.0);
  an.network_analysis(true, "all_disable", "ny=10");
  EXPECT_EQ(marked("all_disable"),
            (std::vector<std::string>{"10,11,0", "10,14,0", "10,14,1", "10,20,0", "13,20,0"}));
}

TEST_F(GraphAnalysis, SelectionWithoutLargeNodalPointMarksNothing) {
  NetworkAnalysis an(rm());
  an.network_analysis(true, "disable", "ny=14");
  EXPECT_EQ(rows("node", "disable"), 0);
  EXPECT_EQ(rows("vetv", "disable"), 0);
  // An empty selection takes every large nodal point.
  an.network_analysis(true, "disable", "");
  EXPECT_EQ(rows("node", "disable"), 2);
}

TEST_F(GraphAnalysis, SecondAnalysisKeepsEntriesOfBranchesSwitchedOff) {
  NetworkAnalysis an(rm());
  an.network_analysis(false);
  table("vetv").calc_sel("ip=11&iq=12", "sta", I{1});
  an.network_analysis(false);
  EXPECT_EQ(an.v__num_transit.at(BranchKey{11, 12, 0}), 1);
  EXPECT_EQ(branch_transit("ip=11&iq=12"), 1);
  // 11 and 12 now hang on 10 and 20 as spurs; 10 keeps four branches that are not dead ends.
  EXPECT_EQ(node_transit(10), -4);
  EXPECT_EQ(node_transit(13), 1);
}

TEST_F(GraphAnalysis, IsolatedRingIsOneTransitWithoutEnds) {
  add("node", "ny", {{I{300}}, {I{301}}, {I{302}}});
  add("vetv", "ip,iq,np,x", {{I{300}, I{301}, I{0}, 1.0}, {I{301}, I{302}, I{0}, 1.0}, {I{302}, I{300}, I{0}, 1.0}});
  NetworkAnalysis an(rm());
  an.network_analysis(false);
  EXPECT_EQ(node_transit(300), 4);
  EXPECT_EQ(node_transit(301), 4);
  EXPECT_EQ(node_transit(302), 4);
  EXPECT_EQ(branch_transit("ip=302&iq=300"), 4);
}

}  // namespace
}  // namespace velto::rastr
