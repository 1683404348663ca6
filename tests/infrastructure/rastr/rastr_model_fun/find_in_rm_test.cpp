// Node search by name on a sample model.

#include "infrastructure/rastr/rastr_model_fun/find_in_rm.h"

#include <gtest/gtest.h>

#include "../command_fixture.h"

namespace velto::rastr {
namespace {

// Checks FindNode in two stages on the sample model. Its constructor builds base_df_node from the
// named nodes, and the fallbacks for a blank name are tried there. The search then runs on
// df_node, a working copy that stays empty until init_copy fills it. Filters narrow that copy step
// by step, and a second init_copy brings all rows back.
class NodeSearch : public test::SampleModel {};

TEST_F(NodeSearch, NamesFallBackAndUnnamedNodesAreDropped) {
  table("node").set_value_by_sel("ny=12", "dname", std::string("  "));
  table("node").set_value_by_sel("ny=12", "dname_short", std::string(" ПС Лесная "));
  table("node").set_value_by_sel("ny=13", "name", std::string("   "));
  table("node").set_value_by_sel("ny=14", "dname", std::string("Центр"));
  FindNode find(rm());
  // One row short of the 20 named nodes: node 13 has lost its name and is left out.
  EXPECT_EQ(find.base_df_node.row_count(), 19u);
  std::vector<std::string> columns;
  for (const auto& key : find.base_df_node.keys()) columns.push_back(key.name());
  EXPECT_EQ(columns, (std::vector<std::string>{"ny", "dname", "uhom", "na", "npa"}));
  // Returns "-" for a node without a row, so a dropped node differs from one with an empty name.
  const auto name_of = [&](std::int64_t ny) {
    for (const auto& row : find.base_df_node)
      if (as_int(row[0]) == ny) return as_text(row[1]);
    return std::string("-");
  };
  EXPECT_EQ(name_of(12), "ПС Лесная");
  EXPECT_EQ(name_of(13), "-");
  EXPECT_EQ(name_of(14), "Центр");
  EXPECT_EQ(name_of(15), "ПС Городская 110");
  EXPECT_FALSE(find.df_node.has_value());

  EXPECT_EQ(FindNode(rm(), std::string("na=3")).base_df_node.row_count(), 6u);
  table("node").select("ny>30");
  EXPECT_EQ(FindNode(rm(), std::nullopt).base_df_node.row_count(), 2u);  // the table's own selection
}

TEST_F(NodeSearch, TheBestNameAmongTheFilteredNodes) {
  FindNode find(rm());
  EXPECT_FALSE(find.find_for_name("Северная 110"));  // no working copy yet
  find.init_copy();
  // The lower-case query still scores 100, so letter case does not count.
  const auto found = find.find_for_name("северная 110");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->at(0, ColumnKey("ny")), Value{std::int64_t{11}});
  EXPECT_EQ(found->at(0, ColumnKey("score")), Value{100.0});

  // Filters add up: uhom may match either listed value, then na narrows the rows that are left.
  find.filter_row("uhom", std::vector<Value>{220.0, 500.0});
  find.filter_row("na", Value{std::int64_t{1}});
  EXPECT_EQ(find.df_node->row_count(), 4u);  // 1, 2, 5 and 8
  const auto north = find.find_for_name("ПС Северная 220");
  ASSERT_TRUE(north);
  EXPECT_EQ(north->at(0, ColumnKey("ny")), Value{std::int64_t{5}});
  EXPECT_FALSE(find.find_for_name("Степная"));

  find.init_copy();
  EXPECT_EQ(find.df_node->row_count(), 20u);
}

}  // namespace
}  // namespace velto::rastr
