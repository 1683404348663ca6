/*
 * Checks how the greatest violation of each element and kind is picked from a collection, and how
 * the pick changes when breaches are first grouped by temperature, by situation or by both.
 * Results are compared as "rm.comb.action" strings, which tell where a maximum came from and not
 * just its value. The same grouped data then feeds RegimeToSrsMapper, which lists the situations
 * in which an element is violated under each regime.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/aggregator.h"

#include <gtest/gtest.h>

#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/regime_map.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/utils.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::notes {
namespace {

// Sets just the loadings the comparison reads. Without a name, calc_name_control keeps its
// default.
std::shared_ptr<const BaseBreachMeta> aggregator_current(double i_zag, std::optional<double> i_zag_av = std::nullopt,
                                              const char* name = nullptr) {
  auto meta = std::make_shared<HighIMeta>();
  meta->i_zag = i_zag;
  meta->i_zag_av = i_zag_av;
  if (name) meta->calc_name_control = name;
  return meta;
}

std::shared_ptr<const BaseBreachMeta> low_voltage(std::optional<double> vras) {
  auto meta = std::make_shared<LowUMeta>();
  meta->vras = vras;
  return meta;
}

std::shared_ptr<const BaseBreachMeta> power(double s, double s_zag) {
  auto meta = std::make_shared<HighSMeta>();
  meta->s = s;
  meta->s_zag = s_zag;
  return meta;
}

// Which stored situation each element's maximum of the kind came from, as "rm.comb.action".
std::string where(const ElementBreaches& maxima, const std::string& key, KeysBreach kind) {
  // Both lookups are dereferenced unchecked, so the key and kind must be present in the maxima.
  const MaxBreachInfo& m = *maxima.find(key)->find(kind);
  return std::to_string(m.rm_id) + "." + std::to_string(m.comb_id) + "." + std::to_string(m.action_id);
}

TEST(MaxBreachAggregator, TheGreatestValueOfEachKindWinsAndATieKeepsTheFirstSituation) {
  USER.calc.show_ddtn_for_disable_types = false;
  BreachesCollection breaches;
  // Added out of order: the scan goes by (model, combination, action) whatever the order of adding.
  breaches.add_breach(1, 3, 1, KeysBreach::HIGH_I, "Л1", aggregator_current(105));
  // Both situations hold 105, and combination 2 wins the tie because it is scanned first, although
  // it was added second.
  breaches.add_breach(1, 2, 1, KeysBreach::HIGH_I, "Л1", aggregator_current(105));
  // For low voltage the worst value is the smallest one, so 98 kV beats 101 kV.
  breaches.add_breach(1, 2, 1, KeysBreach::LOW_U, "У1", low_voltage(101));
  breaches.add_breach(1, 3, 1, KeysBreach::LOW_U, "У1", low_voltage(98));
  breaches.add_breach(1, 2, 1, KeysBreach::LOW_U, "У2", low_voltage(98));
  breaches.add_breach(1, 3, 1, KeysBreach::LOW_U, "У2", low_voltage(std::nullopt));
  breaches.add_breach(1, 2, 1, KeysBreach::HIGH_S, "Т1", power(120, 90));
  // The percentages point the other way on purpose: 120 MVA at 90 % must beat 100 MVA at 110 %.
  breaches.add_breach(1, 3, 1, KeysBreach::HIGH_S, "Т1", power(100, 110));
  // In an outage with long-term values hidden the emergency loading decides.
  breaches.add_breach(1, 2, 1, KeysBreach::HIGH_I, "Л2", aggregator_current(130, 90));
  // Combination 2 leads by long-term loading, 130 against 120, and combination 3 by emergency
  // loading, 95 against 90. The winner therefore depends on the scheme type: 1.2.1 for "Р", 1.3.1
  // for "О".
  breaches.add_breach(1, 3, 1, KeysBreach::HIGH_I, "Л2", aggregator_current(120, 95));

  const MaxBreachAggregator aggregator;
  const ElementBreaches normal = aggregator.find_max_breaches_by_element(breaches, "Р");
  EXPECT_EQ(where(normal, "Л1", KeysBreach::HIGH_I), "1.2.1");
  EXPECT_EQ(where(normal, "У1", KeysBreach::LOW_U), "1.3.1");
  EXPECT_EQ(where(normal, "У2", KeysBreach::LOW_U), "1.3.1") << "no voltage counts as 0 kV";
  EXPECT_EQ(where(normal, "Т1", KeysBreach::HIGH_S), "1.2.1") << "MVA, not the percentage";
  EXPECT_EQ(where(normal, "Л2", KeysBreach::HIGH_I), "1.2.1");
  EXPECT_EQ(where(aggregator.find_max_breaches_by_element(breaches, "О"), "Л2", KeysBreach::HIGH_I), "1.3.1");

  // Element keys stand in the order the scan first met them.
  std::vector<std::string> keys;
  for (const auto& [key, kinds] : normal) keys.push_back(key);
  // Л2 was added after the voltages and the power but stands second, so within one situation the
  // scan goes kind by kind, with currents first.
  EXPECT_EQ(keys, (std::vector<std::string>{"Л1", "Л2", "У1", "У2", "Т1"}));
}

// Holds four models with one element "Л", whose current loading rises from model to model. The
// names and temperatures vary in spelling or are absent, so that grouping has to normalise them or
// fall back to a substitute label.
class GroupedMaxima : public ::testing::Test {
 protected:
  void SetUp() override {
    model(1, "-25", "Зимний максимум.");
    // "5.0" here and "5" in the next model must end up under one temperature label.
    model(2, "5.0", "Летний максимум");
    model(3, "5", "Летний минимум");
    model(4, std::nullopt, "");
    combination(1, 1, "Отключение Л1.");
    combination(2, 1, "Отключение Л1");
    combination(3, 1, "");
    combination(4, 2, "Отключение Л2");
    breaches.add_breach(1, 1, 1, KeysBreach::HIGH_I, "Л", aggregator_current(110));
    breaches.add_breach(2, 1, 1, KeysBreach::HIGH_I, "Л", aggregator_current(120));
    breaches.add_breach(3, 1, 1, KeysBreach::HIGH_I, "Л", aggregator_current(130));
    // A second action in the same situation, below the 130 of the first, so it must not become the
    // maximum.
    breaches.add_breach(3, 1, 2, KeysBreach::HIGH_I, "Л", aggregator_current(125));
    breaches.add_breach(4, 2, 1, KeysBreach::HIGH_I, "Л", aggregator_current(140, std::nullopt, "  ВЛ Л  "));
  }
  void model(std::int64_t rm_id, std::optional<std::string> temperature, std::string name) {
    auto meta = std::make_shared<ModelMeta>();
    meta->temperature = std::move(temperature);
    meta->name_model = std::move(name);
    info.add_model_meta(rm_id, meta);
  }
  void combination(std::int64_t rm_id, std::int64_t comb_id, std::string name) {
    auto meta = std::make_shared<CombinationMeta>();
    meta->name_srs = std::move(name);
    info.add_combination_meta(rm_id, comb_id, meta);
  }

  manager_info_calculate::ManagerAllInfo info;
  BreachesCollection breaches;
};

TEST_F(GroupedMaxima, EachTemperatureAndSituationHasItsOwnMaximum) {
  const MaxBreachAggregator aggregator;
  const auto by_temperature = aggregator.find_max_breaches_grouped_by_temperature(breaches, "Р", info);
  std::vector<std::string> labels;
  for (const auto& [label, maxima] : by_temperature) labels.push_back(label + "@" + where(maxima, "Л", KeysBreach::HIGH_I));
  // Models 2 and 3 share the label "5", where 130 beats 120. Model 4 has no temperature and goes
  // under "н/д".
  EXPECT_EQ(labels, (std::vector<std::string>{"-25@1.1.1", "5@3.1.1", "н/д@4.2.1"}));

  const auto by_srs = aggregator.find_max_breaches_grouped_by_srs(breaches, "Р", info);
  std::vector<std::string> names;
  for (const auto& [name, maxima] : by_srs) names.push_back(name + "@" + where(maxima, "Л", KeysBreach::HIGH_I));
  // The final dot is dropped from "Отключение Л1.", which joins models 1 and 2, and 120 beats 110.
  // The empty name of model 3 becomes "Неизвестная СРС".
  EXPECT_EQ(names, (std::vector<std::string>{"Отключение Л1@2.1.1", "Неизвестная СРС@3.1.1", "Отключение Л2@4.2.1"}));

  const auto both = aggregator.find_max_breaches_grouped_by_temperature_and_srs(breaches, "Р", info);
  // At 5 degrees the named situation of model 2 and the nameless one of model 3 remain separate
  // groups.
  EXPECT_EQ(both.find("5")->size(), 2u);
  EXPECT_EQ(where(*both.find("5")->find("Отключение Л1"), "Л", KeysBreach::HIGH_I), "2.1.1");

  // The overall maximum is the 140 of model 4, whose stored name has blanks around it that are
  // trimmed.
  EXPECT_EQ(get_element_dname(*aggregator.find_max_breaches_by_element(breaches, "Р").find("Л")), "ВЛ Л");
  EXPECT_EQ(get_element_dname(KindMaxima{}), "Неизвестный элемент");
}

TEST_F(GroupedMaxima, RegimesListTheirSituationsOnceAndANamelessSituationAddsNothing) {
  // The callback returns no name for model 4, so the mapper writes "rm_id=4". Model 3 is missing
  // from the result because its only situation is nameless.
  const RegimeToSrsMapper mapper(info, [](std::int64_t rm_id) { return rm_id == 4 ? std::string() : "р" + std::to_string(rm_id); });
  EXPECT_EQ(mapper.build_for_breach_type(KeysBreach::HIGH_I, "Л", breaches),
            (RegimeToSrs{{"р1", {"Отключение Л1"}}, {"р2", {"Отключение Л1"}}, {"rm_id=4", {"Отключение Л2"}}}));
  // The filter takes the normalised label, so "5" finds model 2 although its temperature is stored
  // as "5.0".
  EXPECT_EQ(mapper.build_for_breach_type(KeysBreach::HIGH_I, "Л", breaches, std::string("5")),
            (RegimeToSrs{{"р2", {"Отключение Л1"}}}));
  EXPECT_EQ(mapper.build_for_breach_type(KeysBreach::HIGH_I, "Л", breaches, std::nullopt, std::string("Отключение Л2")),
            (RegimeToSrs{{"rm_id=4", {"Отключение Л2"}}}));
  EXPECT_TRUE(mapper.build_for_breach_type(KeysBreach::LOW_U, "Л", breaches).empty());
}

}  // namespace
}  // namespace velto::notes
