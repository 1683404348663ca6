/*
 * Exercises the nested store of breaches: a pair of rm and comb ids leads to actions, an action to
 * kinds of breach, and a kind to a list of elements with their metadata. Small helpers build
 * element lists and reduce query results to id pairs, so that ordering can be compared directly.
 * The tests cover counting and replacement inside one action, sharing of element maps, and the
 * sorted and grouped views over the whole collection.
 */
#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"

#include <gtest/gtest.h>

#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {
namespace {

// The same metadata type serves for LOW_U entries too, since the tests look at kinds, keys and
// counts and not at the stored current.
std::shared_ptr<const BaseBreachMeta> breach_collection_current(double i_max) {
  auto meta = std::make_shared<HighIMeta>();
  meta->i_max = i_max;
  return meta;
}

// Rows are appended in the given order with no check for repeated keys, so callers must pass
// distinct ones.
SharedBreachElementMap map_of(std::initializer_list<std::pair<const char*, double>> rows) {
  auto map = std::make_shared<BreachElementMap>();
  for (const auto& [key, value] : rows) map->emplace_back(key, breach_collection_current(value));
  return map;
}

using Pairs = std::vector<std::pair<std::int64_t, std::int64_t>>;
// Keeps the order of the entries, which lets a comparison verify sorting as well as content.
Pairs pairs(const BreachesCollection::Entries& entries) {
  Pairs out;
  for (const auto* entry : entries) out.emplace_back(entry->rm_id, entry->comb_id);
  return out;
}

TEST(BreachCollection, CountsAndEmptinessOfAnAction) {
  // length is the number of kinds held, while count is the number of elements summed over those
  // kinds. They differ for a kind with an empty map: length 1, count 0, not empty, yet
  // has_breach_type reports false.
  struct Case {
    const char* what;
    std::function<void(BreachActionCollection&)> fill;
    std::size_t length, count;
    bool empty, one, has_high_i;
  };
  const std::vector<Case> cases = {
      {"nothing added", [](auto&) {}, 0, 0, true, false, false},
      {"second map of a kind replaces the first",
       [](auto& a) {
         a.add_breach_dict(KeysBreach::HIGH_I, map_of({{"1", 1}, {"2", 2}}));
         // Replacement drops elements 1 and 2, leaving a count of 1; merging would give 3.
         a.add_breach_dict(KeysBreach::HIGH_I, map_of({{"3", 3}}));
       },
       1, 1, false, true, true},
      {"two kinds of one element each",
       [](auto& a) {
         a.add_breach(KeysBreach::HIGH_I, "1", breach_collection_current(1));
         a.add_breach(KeysBreach::LOW_U, "5", breach_collection_current(2));
       },
       2, 2, false, false, true},
      {"a kind with an empty map is present but counts nothing",
       [](auto& a) { a.add_breach_dict(KeysBreach::HIGH_I, map_of({})); }, 1, 0, false, false, false},
      {"a known element key is replaced",
       [](auto& a) {
         a.add_breach(KeysBreach::HIGH_I, "1", breach_collection_current(1));
         // Same kind and same key, so the count stays at 1 instead of growing to 2.
         a.add_breach(KeysBreach::HIGH_I, "1", breach_collection_current(2));
       },
       1, 1, false, true, true},
  };
  for (const auto& c : cases) {
    BreachActionCollection action(1);
    c.fill(action);
    EXPECT_EQ(action.size(), c.length) << c.what;
    EXPECT_EQ(action.get_breach_count(), c.count) << c.what;
    EXPECT_EQ(action.is_empty(), c.empty) << c.what;
    EXPECT_EQ(bool(action), !c.empty) << c.what;
    EXPECT_EQ(action.is_one_breach(), c.one) << c.what;
    EXPECT_EQ(action.has_breach_type(KeysBreach::HIGH_I), c.has_high_i) << c.what;
  }
}

TEST(BreachCollection, AnElementMapIsHeldNotCopied) {
  BreachesCollection all;
  auto map = map_of({{"1", 700}});
  all.add_breach_dict(1, 1, 1, KeysBreach::HIGH_I, map);
  // Appending through the caller's pointer after the map was added must show up in the collection,
  // hence the total of 2 below.
  map->emplace_back("2", breach_collection_current(800));
  const auto* action = all.get_combination(1, 1)->get_action(1);
  // Compares shared pointers, so it holds only if both refer to the same map object; equal
  // contents would not be enough.
  EXPECT_EQ(action->get_breach_types().front().second, map);
  EXPECT_EQ(all.get_total_breach_count(), 2u);
  EXPECT_EQ(action->get_breach_type_keys(), std::vector<KeysBreach>{KeysBreach::HIGH_I});
}

TEST(BreachCollection, CombinationsComeBackSortedAndGrouped) {
  BreachesCollection all;
  EXPECT_TRUE(all.is_empty());
  EXPECT_FALSE(all);
  EXPECT_EQ(all.get_total_breach_count(), 0u);
  // Ids are added out of order, and action 2 comes before action 1 for the pair (1, 1), so the
  // sorted results below cannot come from insertion order.
  for (const auto& [rm, comb] : Pairs{{2, 1}, {1, 3}, {1, 1}}) all.add_breach(rm, comb, 2, KeysBreach::HIGH_I, "1", breach_collection_current(1));
  all.add_breach(1, 1, 1, KeysBreach::HIGH_I, "1", breach_collection_current(1));

  EXPECT_EQ(pairs(all.get_all_combinations()), (Pairs{{1, 1}, {1, 3}, {2, 1}}));
  const auto by_rm = all.get_grouped_by_rm();
  EXPECT_EQ(pairs(by_rm.at(1)), (Pairs{{1, 1}, {1, 3}}));
  EXPECT_EQ(pairs(by_rm.at(2)), (Pairs{{2, 1}}));
  const auto by_comb = all.get_grouped_by_comb();
  EXPECT_EQ(pairs(by_comb.at(1)), (Pairs{{1, 1}, {2, 1}}));
  EXPECT_EQ(pairs(by_comb.at(3)), (Pairs{{1, 3}}));
  EXPECT_EQ(all.get_combination(1, 1)->get_action_ids(), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(all.get_combination(9, 9), nullptr);
  EXPECT_EQ(all.size(), 3u);
  // Three breaches from the loop plus the extra action on (1, 1) make four, while the number of
  // combinations stays at three.
  EXPECT_EQ(all.get_total_breach_count(), 4u);
}

TEST(BreachCollection, SituationNamesJoinModelsWithoutTrailingStops) {
  manager_info_calculate::ManagerAllInfo info;
  auto named = [](const char* name) {
    auto meta = std::make_shared<CombinationMeta>();
    meta->name_srs = name;
    return meta;
  };
  info.add_combination_meta(1, 4, named(" АО Л-1. "));
  info.add_combination_meta(2, 7, named("АО Л-1"));
  // Nothing is left of this name once spaces and stops are trimmed, so its group takes the
  // fallback "rm_2_comb_8". The pair (3, 1) has no metadata at all and falls back in the same way.
  info.add_combination_meta(2, 8, named(" . "));
  BreachesCollection all;
  for (const auto& [rm, comb] : Pairs{{2, 7}, {1, 4}, {2, 8}, {3, 1}}) all.add_breach(rm, comb, 1, KeysBreach::HIGH_I, "1", breach_collection_current(1));

  const auto groups = all.get_grouped_by_srs_name(info);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].first, "АО Л-1");
  // The names " АО Л-1. " and "АО Л-1" trim to the same text, which joins combinations of two
  // different rm ids. Within the group they are sorted, although (2, 7) was added first.
  EXPECT_EQ(pairs(groups[0].second), (Pairs{{1, 4}, {2, 7}}));
  EXPECT_EQ(groups[1].first, "rm_2_comb_8");
  EXPECT_EQ(groups[2].first, "rm_3_comb_1");
}

}  // namespace
}  // namespace velto::notes
