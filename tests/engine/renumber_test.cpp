// RenumWP: a key change carries over to every referring column.

#include <gtest/gtest.h>

#include "support/engine_network.h"

namespace velto::engine {
namespace {

using I = std::int64_t;

TEST(Renumbering, CarriesANodeNumberToEveryReference) {
  auto ws = test::make_network();
  ws->set_renum_wp(true);
  // The index is a row position, so row 5 holds node 6. Renumbering is on just for this write.
  ws->tables().item("node")->cols()->item("ny")->set_z(5, Value{I{60}});  // node 6 becomes 60
  ws->set_renum_wp(false);

  auto vetv = ws->tables().item("vetv");
  EXPECT_EQ(vetv->write_safe_array("ip,iq"),
            (Rows{{I{1}, I{2}}, {I{1}, I{2}}, {I{2}, I{3}}, {I{3}, I{4}}, {I{3}, I{5}}, {I{5}, I{60}}, {I{4}, I{60}}}));
  EXPECT_EQ(ws->tables().item("Generator")->write_safe_array("Num,Node"),
            (Rows{{I{1}, I{2}}, {I{2}, I{60}}, {I{3}, I{60}}}));
  EXPECT_EQ(ws->tables().item("graph_node")->write_safe_array("ny"), (Rows{{I{1}}, {I{2}}, {I{60}}}));
  // References still resolve after the change.
  vetv->set_sel("iq.na=12");
  // Both branches ending at 60 are found through the node's area 12, which needs the new number in
  // iq to match the node's key.
  EXPECT_EQ(vetv->count(), 2);
}

// The mode is not switched on here, so node 2 becomes 20 while the generator and the first branch
// still hold 2.
TEST(Renumbering, OffChangesOnlyTheRow) {
  auto ws = test::make_network();
  ws->tables().item("node")->cols()->item("ny")->set_z(1, Value{I{20}});
  EXPECT_EQ(ws->tables().item("Generator")->cols()->item("Node")->z(0), Value{I{2}});
  EXPECT_EQ(ws->tables().item("vetv")->cols()->item("iq")->z(0), Value{I{2}});
}

// Area 1 becomes 10 in the two nodes that refer to it. Areas 11 and 12 stay, since whole values
// are matched and not leading digits.
TEST(Renumbering, CarriesAnAreaNumberToNodes) {
  auto ws = test::make_network();
  ws->set_renum_wp(true);
  ws->tables().item("area")->cols()->item("na")->set_z(0, Value{I{10}});
  ws->set_renum_wp(false);
  EXPECT_EQ(ws->tables().item("node")->write_safe_array("na"),
            (Rows{{I{10}}, {I{10}}, {I{2}}, {I{2}}, {I{11}}, {I{12}}}));
}

}  // namespace
}  // namespace velto::engine
