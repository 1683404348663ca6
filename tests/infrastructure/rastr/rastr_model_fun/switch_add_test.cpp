// Switches at the ends of a branch and in the branches at a node: free node numbers, re-keyed
// branches, names of the new nodes and the parameter checks.

#include <gtest/gtest.h>

#include "blank_model.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_fun/switch_add.h"
#include "support/error_of.h"

namespace velto::rastr {
namespace {

using test::I;
using velto::test::error_of;

// Checks switch_add, which puts a switch between a node and a branch end by creating a node and
// moving the branch end to it. The key parameter decides the mode: two or three numbers name a
// branch, one number names a node whose branches are all treated. Each test builds the same small
// triangle of nodes 7, 12 and 122, then reads the report and the re-keyed rows.
class Switches : public test::BlankModel {
 protected:
  void SetUp() override {
    BlankModel::SetUp();
    // Node 499 has no branches; it occupies its number so that the search for a free one has
    // something to skip.
    add("node", "ny,name,uhom,na,npa",
        {{I{12}, std::string("ПС Южная - 110"), 110.0, I{2}, I{6}},
         {I{122}, std::string("ПС Озёрная"), 110.0, I{3}, I{7}},
         {I{7}, std::string("ПС Лесная"), 110.0, I{3}, I{7}},
         {I{499}, std::string(""), 110.0, I{0}, I{0}}});
    add("vetv", "ip,iq,np,x,name,dname",
        {{I{12}, I{122}, I{0}, 1.0, std::string("Л-12"), std::string("ВЛ Южная - Озёрная")},
         {I{7}, I{12}, I{0}, 1.0, std::string("Л-7"), std::string("")},
         {I{7}, I{122}, I{0}, 1.0, std::string("Л-8"), std::string("")}});
  }
  std::string add_switches(const ParameterDict& p) { return switch_add(rm(), p); }
};

TEST_F(Switches, OneEndOfABranch) {
  // Number 499 is in use, so the new node becomes 500; end=ip leaves the end at 122 alone.
  EXPECT_EQ(add_switches({{"key", "12,122"}, {"start_ny", "499"}, {"end", "ip"}}),
            "Для ВЛ Южная - Озёрная [12,122] добавлены выключатели 12,500");
  EXPECT_EQ(rows("vetv", "ip=500&iq=122"), 1);
  EXPECT_EQ(rows("vetv", "ip=12&iq=122"), 0);
  // The switch is named after the branch and the node on whose side it stands.
  EXPECT_EQ(as_text(value("vetv", "dname", "ip=12&iq=500")), "ВЛ Южная - Озёрная со стороны ПС Южная - 110");
  EXPECT_EQ(as_int(value("vetv", "tip", "ip=12&iq=500")), 2);
  // The new node takes its area and territory from node 12, the end it was split from.
  EXPECT_EQ(as_int(value("node", "na", "ny=500")), 2);
  EXPECT_EQ(as_int(value("node", "npa", "ny=500")), 6);
}

TEST_F(Switches, BothEndsWithACutName) {
  // Without end both ends get a switch, and the key may carry the parallel number np.
  EXPECT_EQ(add_switches({{"key", "12,122,0"}, {"start_ny", "1"}, {"split_name", " - "}}),
            "Для ВЛ Южная - Озёрная [12,122,0] добавлены выключатели 12,1 122,2");
  EXPECT_EQ(rows("vetv", "ip=1&iq=2"), 1);
  // split_name cuts the node name "ПС Южная - 110" at the separator and keeps the first part; the
  // same separator inside the branch name is left as it is.
  EXPECT_EQ(as_text(value("node", "name", "ny=1")), "ВЛ Южная - Озёрная со стороны ПС Южная");
  EXPECT_EQ(as_text(value("node", "name", "ny=2")), "ВЛ Южная - Озёрная со стороны ПС Озёрная");
  EXPECT_EQ(rows("vetv", "ip=122&iq=2"), 1);
}

TEST_F(Switches, EveryBranchAtANode) {
  // These branches have an empty dname, so the report falls back to name.
  EXPECT_EQ(add_switches({{"key", "7"}, {"start_ny", "600"}}),
            "Добавлены выключатели в цепи ветвей примыкающих к узлу 7:\n Л-7 [7,12,0]\n Л-8 [7,122,0]\n.");
  EXPECT_EQ(rows("vetv", "ip=600&iq=12|ip=601&iq=122"), 2);
  EXPECT_EQ(rows("vetv", "ip=7&(iq=600|iq=601)"), 2);
  // Node 122 also has branch 601-122 by now; sel_vetv leaves just the one from node 12.
  EXPECT_EQ(add_switches({{"key", "122"}, {"sel_vetv", "ip=12"}, {"start_ny", "700"}}),
            "Добавлены выключатели в цепи ветвей примыкающих к узлу 122:\n ВЛ Южная - Озёрная [12,122,0]\n.");
  // Node 122 is the iq end of this branch, so iq is the end that moves to 700.
  EXPECT_EQ(rows("vetv", "ip=12&iq=700"), 1);
  // A selection that matches nothing is reported as text, not raised as an error.
  EXPECT_EQ(add_switches({{"key", "122"}, {"sel_vetv", "np=5"}}),
            "Ветви примыкающие к узлу 122 по выборке np=5 не найдены");
}

TEST_F(Switches, ParameterChecks) {
  EXPECT_EQ(error_of<ValueError>([&] { add_switches({{"start_ny", "5"}}); }),
            "Не задан параметр key: ветвь ip,iq[,np] или узел ny.");
  // sel_vetv goes with a node key and end with a branch key; mixing them is a TypeError.
  EXPECT_FALSE(error_of<TypeError>([&] { add_switches({{"key", "12,122"}, {"sel_vetv", "sta"}}); }).empty());
  EXPECT_FALSE(error_of<TypeError>([&] { add_switches({{"key", "12"}, {"end", "ip"}}); }).empty());
  EXPECT_FALSE(error_of<ValueError>([&] { add_switches({{"key", "12,99"}}); }).empty());
  // None of the refused calls left a new node behind.
  EXPECT_EQ(rows("node", ""), 4);
}

}  // namespace
}  // namespace velto::rastr
