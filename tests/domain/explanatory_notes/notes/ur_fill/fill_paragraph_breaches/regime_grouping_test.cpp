/*
 * Checks how models with breaches in one situation are merged into groups, and how one breach
 * record is reduced to a pair of comparable numbers. Each table case is turned into model metadata
 * and breach collections, passed to the grouping service, and the result is flattened to model ids
 * so it can be compared with plain literals. Temperatures travel through the metadata manager,
 * while the breaches travel through the collections, so a case needs both filled under the same
 * id. The last test calls the calculator directly and switches a global user setting, which it
 * puts back itself.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/regime_grouping/service.h"

#include <gtest/gtest.h>

#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/regime_grouping/deviation_calculator.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::notes {
namespace {

using manager_info_calculate::ManagerAllInfo;

// One violated element of a model: kind, key, percentage (none when absent), raw value, action.
struct Hit {
  KeysBreach kind;
  const char* key;
  // When empty, the percentage field of the record stays empty too, so the raw value alone decides
  // the comparison.
  std::optional<double> percent;
  double raw;
  // Only the case with one element in two actions sets this to 2; elsewhere the hits of a model
  // share action 1.
  std::int64_t action = 1;
};

// Puts the two numbers of a hit into the fields that belong to its kind. A section record takes
// the raw value only, so a percentage given for one is dropped. Kinds without a case of their own
// become current records, so a new kind in the table needs its own branch here.
std::shared_ptr<const BaseBreachMeta> record(const Hit& hit) {
  switch (hit.kind) {
    case KeysBreach::LOW_U: {
      auto r = std::make_shared<LowUMeta>();
      r->otv_min = hit.percent;
      r->vras = hit.raw;
      return r;
    }
    case KeysBreach::HIGH_SECTION: {
      auto r = std::make_shared<HighSectionMeta>();
      r->psech = hit.raw;
      return r;
    }
    default: {
      auto r = std::make_shared<HighIMeta>();
      r->i_zag = hit.percent;
      r->i_max = hit.raw;
      return r;
    }
  }
}

struct Model {
  std::int64_t rm_id;
  // Raw text as a model would carry it. An empty optional and a blank string both stand for a
  // missing temperature and are expected under "н/д".
  std::optional<std::string> temperature;
  std::vector<Hit> hits;
};

struct Expected {
  std::vector<std::pair<std::vector<std::int64_t>, std::int64_t>> merged;  // (models, dominant)
  // Runs parallel to merged: entry n is the temperature of group n, after normalization.
  std::vector<std::string> temperatures;
  std::vector<std::int64_t> standalone;
};

constexpr auto I = KeysBreach::HIGH_I;
constexpr auto U = KeysBreach::LOW_U;

TEST(RegimeGrouping, GroupsOfOneSituation) {
  struct Case {
    const char* what;
    std::vector<Model> models;
    Expected expected;
  };
  // Merging needs one model to be at least as bad on the elements compared. With crossing values
  // model 1 leads on x (130 against 120) but model 2 leads on y (110 against 100), so both stay
  // alone. A subset {y} at 110 is absorbed by a master that also has y at 110, but at 115 it is
  // not. Model ids in a group follow the input order even where the second model is the dominant
  // one.
  const std::vector<Case> cases = {
      {"one model only", {{1, "25", {{I, "x", 120, 500}}}}, {{}, {}, {1}}},
      {"same elements, the first at least as bad everywhere",
       {{1, "25", {{I, "x", 130, 520}, {U, "n", 95, 100}}}, {2, "25", {{I, "x", 120, 500}, {U, "n", 95, 100}}}},
       {{{{1, 2}, 1}}, {"25"}, {}}},
      {"same elements, the second worse everywhere",
       {{1, "25", {{I, "x", 120, 500}}}, {2, "25", {{I, "x", 130, 520}}}}, {{{{1, 2}, 2}}, {"25"}, {}}},
      {"crossing values give no group",
       {{1, "25", {{I, "x", 130, 520}, {I, "y", 100, 400}}}, {2, "25", {{I, "x", 120, 500}, {I, "y", 110, 450}}}},
       {{}, {}, {1, 2}}},
      {"a subset absorbed by a model not smaller on it",
       {{1, "25", {{I, "x", 130, 520}, {I, "y", 110, 450}}}, {2, "25", {{I, "y", 110, 450}}}},
       {{{{1, 2}, 1}}, {"25"}, {}}},
      {"a subset worse than its master stays alone",
       {{1, "25", {{I, "x", 130, 520}, {I, "y", 110, 450}}}, {2, "25", {{I, "y", 115, 460}}}}, {{}, {}, {1, 2}}},
      {"different temperatures never merge",
       {{1, "25", {{I, "x", 130, 520}}}, {2, "-25", {{I, "x", 120, 500}}}}, {{}, {}, {1, 2}}},
      {"models without a temperature merge with one another",
       {{1, std::nullopt, {{I, "x", 120, 500}}}, {2, " ", {{I, "x", 130, 500}}}, {3, "25", {{I, "x", 200, 900}}}},
       {{{{1, 2}, 2}}, {"н/д"}, {3}}},
      {"equal percentages: the larger current wins",
       {{1, "25", {{I, "x", 120, 500}}}, {2, "25", {{I, "x", 120, 510}}}}, {{{{1, 2}, 2}}, {"25"}, {}}},
      {"equal percentages: the lower voltage wins",
       {{1, "25", {{U, "n", 95, 100}}}, {2, "25", {{U, "n", 95, 98}}}}, {{{{1, 2}, 2}}, {"25"}, {}}},
      {"without percentages only the raw values count",
       {{1, "25", {{I, "x", std::nullopt, 600}}}, {2, "25", {{I, "x", std::nullopt, 500}}}},
       {{{{1, 2}, 1}}, {"25"}, {}}},
      {"an element in two actions counts with its larger deviation",
       {{1, "25", {{I, "x", 100, 400, 1}, {I, "x", 130, 520, 2}}}, {2, "25", {{I, "x", 120, 500}}}},
       {{{{1, 2}, 1}}, {"25"}, {}}},
      {"an exact merge beside a subset merge, whole numbers as temperatures",
       {{1, "25.0", {{I, "x", 130, 520}, {I, "y", 110, 450}}},
        {2, "25", {{I, "y", 100, 400}}},
        {3, "25,0", {{I, "z", 100, 400}}},
        {4, "25", {{I, "z", 105, 400}}}},
       {{{{1, 2}, 1}, {{3, 4}, 4}}, {"25", "25"}, {}}},
  };
  for (const auto& c : cases) {
    ManagerAllInfo info;
    std::vector<BreachCollection> collections;
    for (const Model& m : c.models) {
      ModelMeta model;
      model.temperature = m.temperature;
      // The collection carries no temperature, so the service can find it only through this entry
      // with the same rm_id.
      info.add_model_meta(m.rm_id, std::make_shared<const ModelMeta>(model));
      BreachCollection bc(m.rm_id, 1);
      for (const Hit& hit : m.hits) bc.add_breach(hit.action, hit.kind, hit.key, record(hit));
      collections.push_back(std::move(bc));
    }
    // Pointers are taken only after the vector has stopped growing, because a push_back that
    // reallocates would leave earlier ones dangling.
    std::vector<const BreachCollection*> input;
    for (const auto& bc : collections) input.push_back(&bc);

    // The result is read through pointers to collections, so the vector of collections has to stay
    // alive and unmoved until the checks below are done.
    const GroupingResult result = RegimeGroupingService(info).analyze(input, std::string("НР"));
    Expected got;
    for (const MergeableGroup& group : result.merged_groups) {
      std::vector<std::int64_t> models;
      for (const auto* bc : group.breach_collections) models.push_back(bc->rm_id);
      got.merged.emplace_back(models, group.dominant_bc->rm_id);
      got.temperatures.push_back(group.temperature);
    }
    for (const auto* bc : result.standalone) got.standalone.push_back(bc->rm_id);
    EXPECT_EQ(got.merged, c.expected.merged) << c.what;
    EXPECT_EQ(got.temperatures, c.expected.temperatures) << c.what;
    EXPECT_EQ(got.standalone, c.expected.standalone) << c.what;
  }
}

TEST(RegimeGrouping, DeviationUsesTheEmergencyPercentageWhereTextsHideLongTimeValues) {
  // USER is shared by the whole test process, so the old value is kept for the restore below.
  const bool saved = USER.calc.show_ddtn_for_disable_types;
  USER.calc.show_ddtn_for_disable_types = false;
  HighIMeta current;
  current.i_zag = 150;
  current.i_zag_av = 90;
  current.i_max = 700;
  // With the setting off, "НР" still compares by i_zag (150), while "О" switches to i_zag_av (90).
  // The raw current of 700 is the second number in both cases.
  EXPECT_EQ(DeviationCalculator::calculate(I, current, std::string("НР")), (Deviation{150, 700}));
  EXPECT_EQ(DeviationCalculator::calculate(I, current, std::string("О")), (Deviation{90, 700}));
  USER.calc.show_ddtn_for_disable_types = true;
  // With the setting on, a disturbance type such as "РО" goes back to i_zag, giving 150 instead of
  // 90.
  EXPECT_EQ(DeviationCalculator::calculate(I, current, std::string("РО")), (Deviation{150, 700}));
  USER.calc.show_ddtn_for_disable_types = saved;

  LowUMeta voltage;
  voltage.vras = 98;
  // A lower voltage is worse, so it is negated to keep "larger means worse": 98 gives -98, which
  // ranks above -100. Without a percentage the negated voltage fills both places.
  EXPECT_EQ(DeviationCalculator::calculate(U, voltage, std::nullopt), (Deviation{-98, -98}));
  voltage.otv_min = 96;
  EXPECT_EQ(DeviationCalculator::calculate(U, voltage, std::nullopt), (Deviation{96, -98}));
  HighSectionMeta section;
  section.psech = 1200;
  // The limit is set to show that it plays no part: the deviation is the load of 1200 itself, not
  // the excess of 200.
  section.pmax = 1000;
  EXPECT_EQ(DeviationCalculator::calculate(KeysBreach::HIGH_SECTION, section, std::nullopt), (Deviation{1200, 1200}));
  // A kind without a measured value yields zeros, not an exception.
  EXPECT_EQ(DeviationCalculator::calculate(KeysBreach::NOT_MODELED, NotModeledMeta{}, std::nullopt), (Deviation{0, 0}));
  // A record of another kind than asked counts as nothing rather than failing.
  EXPECT_EQ(DeviationCalculator::calculate(U, current, std::nullopt), (Deviation{0, 0}));
}

}  // namespace
}  // namespace velto::notes
