// The fault-node record: its name, clearing time, one-phase rule and the texts of its currents.

#include <gtest/gtest.h>

#include "domain/tkz/node_kz.h"
#include "domain/tkz/time_disconnects.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::tkz {
namespace {

TEST(NodeKZ, NameAndClearingTime) {
  const auto saved = USER.tkz;
  USER.tkz.time_kz_110 = 0.12;
  USER.tkz.time_kz_35 = 0.3;
  USER.tkz.time_kz_500 = 0.08;
  struct Case {
    std::string name, dname;
    double uhom, t_kz;
    std::string expected_name;
    double expected_time;
  };
  const Case cases[] = {
      {"ПС Лесная", "  ", 110, 0, "ПС Лесная", 0.12},
      {" ПС А ", "Диспетчерское", 110, 0.2, "Диспетчерское", 0.2},
      {"", "", 10, 0, "Узел КЗ 7", 0.3},
      {"", "", 750, 0, "Узел КЗ 7", 0.08},
  };
  for (const auto& c : cases) {
    const NodeKZ node(7, 0, 0, 0, c.name, c.dname, c.uhom, 1, 1, 0, c.t_kz);
    EXPECT_EQ(node.name, c.expected_name);
    EXPECT_DOUBLE_EQ(node.time_kz, c.expected_time) << c.uhom;
  }
  EXPECT_EQ(NodeKZ(5, 0, 0, 0, "Южная", "", 110).to_string(), "Узел КЗ Южная [ny: 5; u: 110.0]");
  EXPECT_DOUBLE_EQ(time_disconnects(111), USER.tkz.time_kz_150);
  USER.tkz = saved;
}

TEST(NodeKZ, OnePhaseFaultsAboveSeventyKilovolts) {
  EXPECT_FALSE(NodeKZ(1, 0, 0, 0, "", "", 70).has_1f_kz());
  EXPECT_TRUE(NodeKZ(1, 0, 0, 0, "", "", 110).has_1f_kz());
  // Without results the texts show zeros, and "-" where the node has no one-phase fault.
  EXPECT_EQ(NodeKZ(1, 0, 0, 0, "", "", 70).get_tkz_node_for_graphics(), "0.0/-");
  EXPECT_EQ(NodeKZ(1, 0, 0, 0, "", "", 110).get_tkz_node_for_graphics(), "0.0/0.0");
}

}  // namespace
}  // namespace velto::tkz
