// Consumption correction of areas, territories and united areas on a sample model.

#include "infrastructure/rastr/rastr_model_fun/set_pop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../command_fixture.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_fun/zone_configs.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;

// Checks cor_pop, which scales the load of a zone until its consumption meets a target, for an
// area (na), a territory (npa) and a united area (no). The tests read node loads before and after
// the call to see which nodes were scaled, and the zone tables to see the consumption reached. Bad
// zones must raise an error, while a target that cannot be reached gives false.
class ConsumptionCorrection : public test::SampleModel {
 protected:
  double number(const std::string& table_name, const std::string& field, const std::string& selection) {
    return as_double(value(table_name, field, selection));
  }
};

TEST_F(ConsumptionCorrection, AnAreaIsScaledToItsTargetAndTheRegimeConfirmsIt) {
  const double south_load = number("node", "pn", "ny=7");
  ASSERT_TRUE(cor_pop(rm(), "na=1", 420));
  ASSERT_TRUE(rm().rgm());
  // The allowed deviation is 0.03 % of the target, about 0.13 MW for 420.
  EXPECT_LE(std::abs(420 / number("area", "pop", "na=1") - 1), 0.0003);
  // The requested target is also stored in the area row.
  EXPECT_EQ(number("area", "set_pop", "na=1"), 420);
  EXPECT_EQ(number("node", "pn", "ny=7"), south_load);  // another area
  EXPECT_GT(number("node", "pn", "ny=5"), 60);
}

TEST_F(ConsumptionCorrection, AUnitedAreaIsScaledThroughItsAreas) {
  const double south_load = number("node", "pn", "ny=7");
  const double north = number("node", "pn", "ny=5");
  const double centre = number("node", "pn", "ny=6");
  ASSERT_TRUE(cor_pop(rm(), "no=1", 1000));
  // A united area keeps its consumption in the pp column of darea, not in pop.
  EXPECT_LE(std::abs(1000 / number("darea", "pp", "no=1") - 1), 0.0003);
  EXPECT_EQ(number("node", "pn", "ny=7"), south_load);
  // Both areas of the united area took the same factor.
  EXPECT_NEAR(number("node", "pn", "ny=5") / north, number("node", "pn", "ny=6") / centre, 1e-12);
}

TEST_F(ConsumptionCorrection, ATargetWithinTheLooseTolerateNeedsNoScaling) {
  ASSERT_TRUE(rm().rgm());
  const double pop = number("area2", "pop", "npa=2");
  const double load = number("node", "pn", "ny=17");
  // Below 50 MW the tolerance is 0.003: a target 0.2 % off is reached at once (after 40 of 40.1).
  const double scale = 40.0 / pop;
  // Active and reactive load take the same factor, so the power factor of the nodes is kept.
  for (const char* field : {"pn", "qn"})
    table("node").set_value_by_formula("npa=2", field, Value{std::string(field) + "*" + std::to_string(scale)});
  ASSERT_TRUE(rm().rgm());
  const double now = number("area2", "pop", "npa=2");
  // The 0.2 % gap lies inside the loose tolerance of 0.003 but outside 0.0003, so an unchanged
  // load shows that the loose one was applied.
  const double target = now * 0.998;
  const double before = number("node", "pn", "ny=17");
  EXPECT_TRUE(cor_pop(rm(), "npa=2", target));
  EXPECT_EQ(number("node", "pn", "ny=17"), before);
  // Guards the test itself: the formula above did change the load, so the zone really was brought
  // down to about 40 MW.
  EXPECT_NE(before, load);
}

TEST_F(ConsumptionCorrection, BadZonesAreRefusedBeforeAnythingChanges) {
  // Without "=" the zone cannot be split into key and number; the second case has the right form
  // but an unknown key.
  EXPECT_EQ(error_of<ValueError>([&] { cor_pop(rm(), "na3", 100); }), "Ошибка в задании, cor_pop: na3, 100.0");
  EXPECT_EQ(error_of<ValueError>([&] { cor_pop(rm(), "nga=1", 100); }), "Неизвестная зона в cor_pop: nga=1, 100.0");
  EXPECT_FALSE(error_of<Error>([&] { cor_pop(rm(), "na=9", 100); }).empty());

  // With zero load no factor can reach the target, so the call is refused instead of iterating.
  table("node").set_value_by_sel("na=3", "pn", 0.0);
  EXPECT_EQ(error_of<ValueError>([&] { cor_pop(rm(), "na=3", 100); }),
            "Нет нагрузки в узлах зоны cor_pop: na=3, 100.0: потребление не изменить");
  // The refusal comes before the target is written to the area.
  EXPECT_EQ(number("area", "set_pop", "na=3"), 0);
}

TEST_F(ConsumptionCorrection, ATargetTheGridCannotCarryEndsInFalse) {
  EXPECT_FALSE(cor_pop(rm(), "na=1", 20000));
}

TEST(ZoneConfigs, KeysTablesAndColumns) {
  EXPECT_EQ(ZONE_CONFIGS().size(), 3u);
  EXPECT_EQ(ZONE_CONFIGS().at("no").pop_column, "pp");
  EXPECT_TRUE(ZONE_CONFIGS().at("no").use_area_selection);
  EXPECT_EQ(ZONE_CONFIGS().at("npa").label, "территория");
  EXPECT_FALSE(ZONE_CONFIGS().at("na").use_area_selection);
}

}  // namespace
}  // namespace velto::rastr
