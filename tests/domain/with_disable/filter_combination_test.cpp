/*
 * Checks the filter that drops combinations whose elements hardly influence each other. The solved
 * hand network supplies base currents: init() comes first, while they are unchanged, then the test
 * writes currents as if a line were out and add_n1() records the influence of that single outage.
 * After that test_comb() judges pairs and counts its verdicts by combination size, and the counts
 * can be saved and read back from the work database.
 */
#include "domain/with_disable/filter_combination.h"

#include <gtest/gtest.h>

#include "domain/with_disable/element_combinations.h"
#include "domain/with_disable/hand_network.h"
#include "domain/with_disable/manager_combination.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/log_capture.h"

namespace velto::contingency::test {
namespace {

class Filter : public HandNetwork {
 protected:
  void SetUp() override {
    HandNetwork::SetUp();
    work_database::set_path_source([path = dir_ / "Данные.db"] { return path; });
    (*rm_->tb)("vetv").calc_sel("disable", "all_disable", Value{I{1}});
    // Three branches are the fewest that this test file shows to activate the filter; the "two
    // branches" case below leaves it inactive.
    frame_ = DataTable::from_rows({"table"}, {{Value{"vetv"}}, {Value{"vetv"}}, {Value{"vetv"}}});
    panel_ = yaml::Node::mapping();
    panel_.set("FIELD_FILTER", true);
    panel_.set("FILTER_VALUE", 5);
  }
  void TearDown() override {
    work_database::set_path_source(nullptr);
    HandNetwork::TearDown();
  }

  // Unlike the shared fixture's elements, this one gets a real selection key: "1,2" becomes
  // "ip=1&iq=2&np=0", with the absent third number read as 0. The index is 0 for every line, so
  // rows are told apart by the key.
  static std::shared_ptr<ElementCombinations> line(const std::string& s_key, SchemeList disable = {}) {
    const auto [ip, iq, np] = rastr::vetv_to_tuple(s_key);
    const std::string key = "ip=" + std::to_string(ip) + "&iq=" + std::to_string(iq) + "&np=" + std::to_string(np);
    auto element = std::make_shared<ElementCombinations>(
        ElementCombinations::Fields{"vetv", s_key, key, 0, std::move(disable), {}, {}});
    return element;
  }
  double ib(long row) { return as_double(rm_->rastr->tables().item("vetv")->cols()->item("ib")->z(row)); }
  // Writes a branch current straight into the engine table, which gives exact influences without
  // solving the network.
  void set_ib(long row, double value) { rm_->rastr->tables().item("vetv")->cols()->item("ib")->set_z(row, Value{value}); }

  DataTable frame_;
  yaml::Node panel_;
};

TEST_F(Filter, PairsLinkedByTheInfluenceOfASingleOutage) {
  FilterCombination filter;
  // Must come before the currents are changed, since the influence is measured as the deviation
  // from the state before the outage.
  filter.init(*model_, frame_, panel_);
  ASSERT_TRUE(filter.work());
  // A (1,2,0) out: B (1,2,1) changes by 14 A of 200 (7 %), C (2,3,0) by 20 A of 1000 (2 %).
  const double base_b = ib(1), base_c = ib(2);
  set_ib(0, 0.0);
  set_ib(1, base_b + 14.0);
  set_ib(2, base_c + 20.0);
  const auto a = line("1,2"), b = line("1,2,1"), c = line("2,3");
  // A's outage is the sole one recorded, so the filter knows nothing of what outages of B or C
  // would do.
  filter.add_n1(*model_, ManagerCombination("О", RoleElements{{KeyNameElementComb::DISABLE, a}}));

  const auto pair = [](const ElementPtr& repair, const ElementPtr& outage) {
    return ManagerCommutator(RoleElements{{KeyNameElementComb::REPAIR, repair}, {KeyNameElementComb::DISABLE, outage}});
  };
  // With a threshold of 5, the 7 % change of B links the pair even though A is the outage here and
  // B the repair. The 2 % change of C is too small, and B with C has no recorded influence at all.
  EXPECT_TRUE(filter.test_comb(pair(b, a)));  // the influence of one direction is enough
  EXPECT_FALSE(filter.test_comb(pair(a, c)));
  EXPECT_FALSE(filter.test_comb(pair(b, c)));
  // An element with extra actions passes uncounted; so does a single element.
  const auto with_actions = line("2,3");
  with_actions->set_current_scheme(std::vector<std::string>{"1"});
  EXPECT_TRUE(filter.test_comb(pair(with_actions, b)));
  EXPECT_TRUE(filter.test_comb(ManagerCommutator(RoleElements{{KeyNameElementComb::DISABLE, c}})));
  // The map key is the number of elements and the value the number of combinations: one pair
  // passed and two were rejected. The two uncounted calls above leave no trace, not even under key
  // 1.
  EXPECT_EQ(filter.passed(), (std::map<std::size_t, std::int64_t>{{2, 1}}));
  EXPECT_EQ(filter.rejected(), (std::map<std::size_t, std::int64_t>{{2, 2}}));

  velto::test::LogCapture log;
  filter.get_info();
  EXPECT_TRUE(log.contains("Фильтр прошли: {2: 1} комбинаций, не прошли: {2: 2}"));
  EXPECT_EQ(FilterCombination::get_info_from_db(), "");
  filter.save_to_db();
  filter.save_to_db();  // a second model's rows add up
  // The saved rows are summed over both calls: 1 + 1 = 2 passed and 2 + 2 = 4 rejected.
  EXPECT_EQ(FilterCombination::get_info_from_db(), "\nФильтр прошли: 2 комбинаций, не прошли: 4");
}

TEST_F(Filter, StaysInactiveWithoutItsConditions) {
  struct Case {
    const char* what;
    std::function<void(DataTable&, yaml::Node&)> change;
  };
  // Each case breaks one condition of a setup that otherwise activates the filter, so a failure
  // points to that condition.
  const Case cases[] = {
      {"switched off", [](DataTable&, yaml::Node& p) { p.set("FIELD_FILTER", false); }},
      {"zero threshold", [](DataTable&, yaml::Node& p) { p.set("FILTER_VALUE", 0); }},
      {"empty threshold", [](DataTable&, yaml::Node& p) { p.set("FILTER_VALUE", ""); }},
      {"two branches", [](DataTable& f, yaml::Node&) { f = DataTable::from_rows({"table"}, {{Value{"vetv"}}, {Value{"vetv"}}}); }},
      {"no candidates", [](DataTable& f, yaml::Node&) { f = DataTable(); }},
  };
  for (const auto& c : cases) {
    DataTable frame = frame_;
    yaml::Node panel = panel_;
    c.change(frame, panel);
    FilterCombination filter;
    filter.init(*model_, frame, panel);
    EXPECT_FALSE(filter.work()) << c.what;
    // The active filter rejects this same pair of lines in the test above. An inactive one lets it
    // through and counts nothing.
    EXPECT_TRUE(filter.test_comb(ManagerCommutator(
        RoleElements{{KeyNameElementComb::REPAIR, line("1,2")}, {KeyNameElementComb::DISABLE, line("2,3")}})));
    EXPECT_TRUE(filter.passed().empty()) << c.what;
  }
}

}  // namespace
}  // namespace velto::contingency::test
