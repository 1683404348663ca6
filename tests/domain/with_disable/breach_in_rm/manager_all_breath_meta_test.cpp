// Stored violations read back per regime, restricted to models, kinds and combinations.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "support/values.h"

namespace velto::breach_in_rm {
namespace {

using test::i;
using test::t;

// Fills three of the violation tables with rows for two models, including rows that loading must
// skip. Tables for the other kinds are not made, and loading has to cope with that.
class StoredViolations : public test::WorkDbTest {
 protected:
  void SetUp() override {
    // The first key has outer blanks to show that keys are trimmed. Regimes are (1,1,1) with two
    // elements, (1,2,1) and (2,5,1).
    append("HIGH_I", DataTable::from_rows({"rm_id", "comb_id", "action_id", "i_max", "s_key", "Контролируемые элементы"},
                                          {{i(1), i(1), i(1), Value{410.5}, t(" 1,2,0 "), t("ВЛ 1-2")},
                                           {i(1), i(1), i(1), Value{380.0}, t("2,3,0"), t("ВЛ 2-3")},
                                           {i(1), i(2), i(1), Value{400.0}, t("1,2,0"), t("ВЛ 1-2")},
                                           {i(2), i(5), i(1), Value{390.0}, t("1,2,0"), t("ВЛ 1-2")},
                                           // incomplete ids and empty keys are skipped
                                           {Value{}, i(9), i(1), Value{1.0}, t("9,9,0"), t("x")},
                                           {i(1), t("abc"), i(1), Value{1.0}, t("9,9,0"), t("x")},
                                           {i(1), i(9), i(1), Value{1.0}, t("  "), t("x")}}));
    // A node number stored as an integer is the element key as its decimal text.
    append("LOW_U", DataTable::from_rows({"rm_id", "comb_id", "action_id", "vras", "s_key"},
                                         {{i(1), i(2), i(1), Value{101.0}, i(15)}}));
    // The second row has no element name, so its key has to be made from its ids.
    append("NOT_MODELED", DataTable::from_rows({"rm_id", "comb_id", "action_id", "NOT_MODELED", "Контролируемые элементы"},
                                               {{i(1), i(3), i(1), t("Режим не моделируется"), t("-")},
                                                {i(2), i(6), i(1), t("Режим не моделируется"), Value{}}}));
  }
};

// Loads without filters and follows the rows from the tables to groups, one per model, combination
// and action, each with its element keys.
TEST_F(StoredViolations, LoadGroupsRowsByRegimeAndElement) {
  ManagerAllBreathMeta all;
  all.load_from_db();
  // A store counts as true once at least one of its managers holds rows.
  ASSERT_TRUE(all);
  const auto& groups = all.manager_i.meta_dict();
  // Three regimes come from seven stored rows: two share (1,1,1) and three are skipped for a
  // missing id, a text id or a blank key.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].ids, (RegimeKey{1, 1, 1}));
  ASSERT_EQ(groups[0].rows.size(), 2u);
  EXPECT_EQ(groups[0].rows[0].first, "1,2,0");
  EXPECT_EQ(groups[0].rows[1].first, "2,3,0");
  // Gives the records under their own type, so i_max can be read directly; get_meta_by_ids serves
  // the walk over different kinds.
  const auto typed = all.manager_i.get_typed_meta_by_ids(1, 1, 1);
  EXPECT_EQ(typed[0].second->i_max, 410.5);
  EXPECT_EQ(typed[0].second->calc_name_control, "ВЛ 1-2");
  EXPECT_EQ(all.manager_low_u.get_meta_by_ids(1, 2, 1).at(0).first, "15");

  // NOT_MODELED rows: the stored "-" as key, or the ids when the name is empty.
  ASSERT_EQ(all.manager_not_modeled.meta_dict().size(), 2u);
  EXPECT_EQ(all.manager_not_modeled.meta_dict()[0].rows[0].first, "-");
  EXPECT_EQ(all.manager_not_modeled.meta_dict()[1].rows[0].first, "2.6.1");

  // Only the kinds with rows in the regime, in the walking order.
  const auto regime = all.get_meta_by_ids(1, 2, 1);
  ASSERT_EQ(regime.size(), 2u);
  EXPECT_EQ(regime[0].first, KeysBreach::HIGH_I);
  EXPECT_EQ(regime[1].first, KeysBreach::LOW_U);
  EXPECT_TRUE(all.get_meta_by_ids(7, 7, 7).empty());
  // The pairs are gathered over the kinds, and (1,2), present as both an overload and a low
  // voltage, is counted once. Combination 9 is absent because its rows were skipped.
  EXPECT_EQ(all.get_usage_keys_comb_id(),
            (std::set<CombKey>{{1, 1}, {1, 2}, {1, 3}, {2, 5}, {2, 6}}));

  // Loading again changes nothing.
  all.load_from_db();
  EXPECT_EQ(all.manager_i.meta_dict().size(), 3u);
  EXPECT_EQ(all.manager_i.meta_dict()[0].rows.size(), 2u);
}

// The first argument of load_from_db limits the kinds, the second the models; std::nullopt means
// no limit.
TEST_F(StoredViolations, KindAndModelFilters) {
  ManagerAllBreathMeta only_i;
  only_i.load_from_db(std::vector<KeysBreach>{KeysBreach::HIGH_I});
  EXPECT_TRUE(only_i.manager_i);
  EXPECT_FALSE(only_i.manager_low_u);
  EXPECT_FALSE(only_i.manager_not_modeled);

  ManagerAllBreathMeta model_two;
  // Model 2 has an overload in combination 5 and a missing regime in combination 6, so both kinds
  // pass the model filter.
  model_two.load_from_db(std::nullopt, std::set<std::int64_t>{2});
  EXPECT_EQ(model_two.get_usage_keys_comb_id(), (std::set<CombKey>{{2, 5}, {2, 6}}));

  ManagerAllBreathMeta none;
  // No row belongs to model 42: the result is an empty store, not an error.
  none.load_from_db(std::nullopt, std::set<std::int64_t>{42});
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.get_usage_keys_comb_id().empty());
}

TEST_F(StoredViolations, CopiesForChosenCombinations) {
  ManagerAllBreathMeta all;
  all.load_from_db();
  // The second argument lists the combinations to keep, the third the kinds to leave out.
  // NOT_MODELED therefore stays empty although combination 3 is chosen.
  const auto copy = ManagerAllBreathMeta::create_manager_for_key(all, {{1, 2}, {1, 3}}, {KeysBreach::NOT_MODELED});
  EXPECT_EQ(copy.manager_i.get_all_ids_keys(), (std::set<RegimeKey>{{1, 2, 1}}));
  EXPECT_TRUE(copy.manager_low_u);
  EXPECT_FALSE(copy.manager_not_modeled);
  // Rows are shared, not copied.
  EXPECT_EQ(copy.manager_i.get_meta_by_ids(1, 2, 1)[0].second.get(), all.manager_i.get_meta_by_ids(1, 2, 1)[0].second.get());
  // No chosen combinations means an empty copy, not a copy of everything.
  EXPECT_FALSE(ManagerAllBreathMeta::create_manager_for_key(all, {}));
  // The free function does the same for a single manager and gives back one of the same kind.
  const auto one = create_manager_for_key(all.manager_i, {{2, 5}});
  EXPECT_EQ(one.get_all_ids_keys(), (std::set<RegimeKey>{{2, 5, 1}}));
}

// Checks a manager filled by hand: which keys it accepts, what a repeated key does, and how the
// store finds its managers.
TEST(ViolationManager, KeysAndLookups) {
  ManagerMetaOverloadsI manager;
  EXPECT_EQ(manager.id(), KeysBreach::HIGH_I);
  // An empty key is refused here with an exception, whereas loading from the database skips such
  // rows.
  EXPECT_THROW(manager.add_meta("", std::make_shared<HighIMeta>(), 1, 1, 1), ValueError);
  auto first = std::make_shared<HighIMeta>();
  first->i_max = 1.0;
  auto second = std::make_shared<HighIMeta>();
  second->i_max = 2.0;
  manager.add_meta("a", first, 1, 1, 1);
  manager.add_meta("b", first, 1, 1, 1);
  // The same key in the same regime replaces the record but keeps its place: "a" stays first and
  // now holds 2.0, and the group still has two rows.
  manager.add_meta("a", second, 1, 1, 1);
  const auto group = manager.get_typed_meta_by_ids(1, 1, 1);
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group[0].first, "a");
  EXPECT_EQ(group[0].second->i_max, 2.0);

  ManagerAllBreathMeta all;
  EXPECT_TRUE(all.contains(KeysBreach::HIGH_SECTION));
  // The lookup gives the member itself and not a copy, so changes made through it reach the store.
  EXPECT_EQ(&all[KeysBreach::HIGH_U], &all.manager_high_u);
  // The order is part of the contract, because get_meta_by_ids returns the kinds of a regime in
  // this order.
  const auto order = all._managers_by_id();
  EXPECT_EQ(order[0].first, KeysBreach::HIGH_I);
  EXPECT_EQ(order[3].first, KeysBreach::HIGH_S);
  EXPECT_EQ(order[5].first, KeysBreach::NOT_MODELED);
}

// Adds no tables, unlike the fixture above, so loading meets a work database without any results.
class NoDatabase : public test::WorkDbTest {};

TEST_F(NoDatabase, ReadsAsNoTables) {
  ManagerAllBreathMeta all;
  // Missing tables have to read as no violations; an exception here would fail the test.
  all.load_from_db();
  EXPECT_FALSE(all);
}

}  // namespace
}  // namespace velto::breach_in_rm
