// Stored models, combinations and actions read back and cut by type of situation with their violations.

#include <gtest/gtest.h>

#include "domain/with_disable/manager_info_calculate/manager_all_info_and_breath.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "support/values.h"

namespace velto::manager_info_calculate {
namespace {

using test::i;
using test::t;

// Two models with five combinations and six action steps. Both combinations of type РО have
// violations: 1.2 has two steps, of which only the first is in HIGH_I, and 2.1 has a single step,
// listed in NOT_MODELED. The counts expected by the tests follow from these rows, so an added row
// changes them.
class StoredSituations : public test::WorkDbTest {
 protected:
  void SetUp() override {
    // Model 1 has an empty "Код РБУ", which must read back as nullopt. Model 2 keeps its year
    // inside a text, "2027 год", and still has to count as 2027 in the stage phrase.
    append("Models", DataTable::from_rows({"rm_id", "Год", "Код РБУ"}, {{i(1), t("2026"), Value{}}, {i(2), t("2027 год"), i(3)}}));
    // comb_id starts again from 1 in model 2, so only the pair of rm_id and comb_id identifies a
    // combination. "РРО" contains "РО", so a substring match on the type would wrongly pick up
    // 1.3.
    append("Combinations", DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС"},
                                                {{i(1), i(1), t("О"), t("Откл. ВЛ 1")},
                                                 {i(1), i(2), t("РО"), t("Рем. 1, откл. 2")},
                                                 {i(1), i(3), t("РРО"), t("Рем. 1, 2, откл. 3")},
                                                 {i(2), i(1), t("РО"), t("Рем. 4, откл. 5")},
                                                 {i(2), i(2), t("НР"), t("НР")}}));
    append("Actions", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС", "last_action"},
                                           {{i(1), i(1), i(1), t("1.1.1"), i(0)},
                                            {i(1), i(2), i(1), t("1.2.1"), i(0)},
                                            {i(1), i(2), i(2), t("1.2.2"), i(1)},
                                            {i(1), i(3), i(1), t("1.3.1"), i(0)},
                                            {i(2), i(1), i(1), t("2.1.1"), i(0)},
                                            {i(2), i(2), i(1), t("2.2.1"), i(0)}}));
    append("HIGH_I", DataTable::from_rows({"rm_id", "comb_id", "action_id", "i_max", "s_key"},
                                          {{i(1), i(2), i(1), Value{500.0}, t("1,2,0")}}));
    // The only violation of combination 2.1 (type РО) is a regime that is not modelled.
    append("NOT_MODELED", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Контролируемые элементы"},
                                               {{i(2), i(1), i(1), t("-")}}));
  }
};

TEST_F(StoredSituations, LoadFromIdReadsThePairsOnly) {
  ManagerAllInfo info;
  // The pairs are rm_id and comb_id: combination 2 of model 1 and combination 1 of model 2.
  info.load_from_id({{1, 2}, {2, 1}});
  EXPECT_EQ(info.manager_models.keys(), (std::vector<ModelKey>{1, 2}));
  EXPECT_EQ(info.manager_combinations.keys(), (std::vector<CombKey>{{1, 2}, {2, 1}}));
  // Every action step of a combination.
  EXPECT_EQ(info.manager_actions.keys(), (std::vector<ActionKey>{{1, 2, 1}, {1, 2, 2}, {2, 1, 1}}));
  EXPECT_EQ(info.get_action_meta(1, 2, 2)->code_srs, "1.2.2");
  EXPECT_EQ(info.get_model_meta(1)->code_rbu, std::nullopt);
  EXPECT_EQ(info.manager_models.get_years(), "на этапы 2026\u20132027 годов");
  EXPECT_EQ(info.manager_combinations.get_by_rm_id(1).size(), 1u);
  // Combination 1.1 is in the database but was not among the pairs. A lookup of something not
  // loaded gives null instead of throwing.
  EXPECT_EQ(info.get_combination_meta(1, 1), nullptr);

  ManagerAllInfo none;
  // An empty set of pairs means nothing to load, not "no restriction": the manager stays empty and
  // converts to false.
  none.load_from_id({});
  EXPECT_FALSE(none);

  ManagerAllInfo all;
  all.load_all();
  EXPECT_EQ(all.manager_actions.size(), 6u);
}

TEST_F(StoredSituations, TypeRestrictionComparesWholeCodes) {
  ManagerAllInfo info;
  info.load_all();
  // The type leaves two steps of 1.2 and one step of 2.1, which gives the three actions expected
  // below.
  const auto [ro, pairs] = ManagerAllInfo::create_manager_for_type_srs(info, "РО");
  EXPECT_EQ(pairs, (std::set<CombKey>{{1, 2}, {2, 1}}));
  EXPECT_EQ(ro.manager_actions.size(), 3u);
  // Rows are shared with the source.
  EXPECT_EQ(ro.get_combination_meta(1, 2).get(), info.get_combination_meta(1, 2).get());
}

TEST_F(StoredSituations, NotModeledExcludedKeepsSituationRowsWithoutActions) {
  breach_in_rm::ManagerAllBreathMeta breaches;
  breaches.load_from_db();
  ManagerAllInfo info;
  // Only combinations with a violation are loaded, here 1.2 and 2.1, so the narrowing below starts
  // from both situations of type РО.
  info.load_from_id(breaches.get_usage_keys_comb_id());

  // With a kind of violation excluded, the action steps are cut to those that a remaining
  // violation refers to, while models and combinations are cut by type alone.
  const auto [narrowed, kept] = ManagerAllInfoAndBreath::get_mg_info_and_all_breath_by_type_srs(
      info, breaches, "РО", {KeysBreach::NOT_MODELED});
  EXPECT_FALSE(kept.manager_not_modeled);
  EXPECT_TRUE(kept.manager_i);
  // Combination 2.1 has lost its only violation, yet its row and its model stay; only its action
  // step goes.
  EXPECT_TRUE(narrowed.get_combination_meta(2, 1));
  EXPECT_TRUE(narrowed.get_model_meta(2));
  EXPECT_EQ(narrowed.get_action_meta(2, 1, 1), nullptr);
  // Only the step that has a kept violation.
  EXPECT_EQ(narrowed.manager_actions.keys(), (std::vector<ActionKey>{{1, 2, 1}}));

  // Without an exclusion the steps are not cut by violations: step 1.2.2 has none and is still
  // among the three.
  const auto [whole, all_kinds] = ManagerAllInfoAndBreath::get_mg_info_and_all_breath_by_type_srs(info, breaches, "РО");
  EXPECT_EQ(whole.manager_actions.size(), 3u);
  EXPECT_TRUE(all_kinds.manager_not_modeled);

  const auto [one_info, not_modeled] =
      ManagerAllInfoAndBreath::get_mg_info_and_one_breath_by_type_srs(info, breaches.manager_not_modeled, "РО");
  // The violations narrow to the one regime of this kind, but the information keeps all three
  // steps of type РО, including those of 1.2, which has no row of this kind.
  EXPECT_EQ(not_modeled.get_all_ids_keys(), (std::set<breach_in_rm::RegimeKey>{{2, 1, 1}}));
  EXPECT_EQ(one_info.manager_actions.size(), 3u);
}

}  // namespace
}  // namespace velto::manager_info_calculate
