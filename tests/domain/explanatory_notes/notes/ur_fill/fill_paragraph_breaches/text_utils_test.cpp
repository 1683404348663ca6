/*
 * Checks the small text helpers behind the breach narrative: names of situations and regimes,
 * temperatures, figure citations and the fixed phrases for each kind of breach. The name helpers
 * are plain string functions, while the temperature, code and name lookups read a metadata manager
 * that each test fills first. Missing or blank data is expected to give a fallback text or an
 * empty string. Citations also depend on a global user setting, which the test saves and restores.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

#include <gtest/gtest.h>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_wording.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::notes {
namespace {

using manager_info_calculate::ManagerAllInfo;

TEST(NarrativeText, NamesInlineAndHeadingForms) {
  struct Case {
    std::string_view input, srs, inline_name, heading;
  };
  // The three forms treat dots and case differently. The first strips dots at both ends and lowers
  // only a leading "Ремонт", so "Летний" and a later "Ремонт" keep their capitals. The inline form
  // lowers the first letter and strips trailing dots only, so in "..Отключение" the first
  // character is a dot and nothing is lowered. The heading form ends in exactly one dot, which
  // turns an empty name into ".".
  const std::vector<Case> cases = {
      {"Летний максимум нагрузки 2030 г (18 °C).", "Летний максимум нагрузки 2030 г (18 °C)",
       "летний максимум нагрузки 2030 г (18 °C)", "Летний максимум нагрузки 2030 г (18 °C)."},
      {"Ремонт ВЛ 1.", "ремонт ВЛ 1", "ремонт ВЛ 1", "Ремонт ВЛ 1."},
      {"..Отключение Ремонт ВЛ 2..", "Отключение Ремонт ВЛ 2", "..Отключение Ремонт ВЛ 2", "..Отключение Ремонт ВЛ 2."},
      {"", "", "", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_srs_name(c.input), c.srs) << c.input;
    EXPECT_EQ(regime_name_for_inline(c.input), c.inline_name) << c.input;
    EXPECT_EQ(format_srs_heading(c.input), c.heading) << c.input;
  }
  EXPECT_EQ(format_temperature_heading("-25"), "Температурное условие -25 °C.");
}

TEST(NarrativeText, TemperatureOfAModel) {
  ManagerAllInfo info;
  // Only a zero fraction is cut, with either separator: "25.0" gives "25" and "-10,0" gives "-10".
  // Other fractions keep the separator they came with, and text that is not a number is returned
  // as it is.
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {"25.0", "25"}, {"-10,0", "-10"}, {" 0 ", "0"}, {"1,5", "1,5"}, {"-2.5", "-2.5"},
      {"тёплый", "тёплый"}, {"   ", "н/д"}, {std::nullopt, "н/д"}};
  for (std::size_t n = 0; n < cases.size(); ++n) {
    ModelMeta model;
    model.temperature = cases[n].first;
    info.add_model_meta(static_cast<std::int64_t>(n + 1), std::make_shared<const ModelMeta>(model));
  }
  for (std::size_t n = 0; n < cases.size(); ++n)
    EXPECT_EQ(get_temperature_from_model(info, static_cast<std::int64_t>(n + 1)), cases[n].second)
        << cases[n].first.value_or("<none>");
  // An id that was never registered gives the same "н/д" as a blank temperature.
  EXPECT_EQ(get_temperature_from_model(info, 99), "н/д");
}

TEST(NarrativeText, SituationCodesNamesAndCitations) {
  ManagerAllInfo info;
  // The blanks around the code must go, but its final dot stays, as the "12.3.1." expected below
  // shows.
  info.add_action_meta(1, 2, 1, std::make_shared<const ActionMeta>(ActionMeta{" 12.3.1. ", false, {}}));
  info.add_action_meta(1, 2, 2, std::make_shared<const ActionMeta>(ActionMeta{"", false, {}}));
  CombinationMeta combination;
  combination.name_srs = "Отключение ВЛ 3..";
  info.add_combination_meta(1, 2, std::make_shared<const CombinationMeta>(combination));
  // Default metadata has no usable name, so this combination must read the same as one that does
  // not exist.
  info.add_combination_meta(1, 3, std::make_shared<const CombinationMeta>(CombinationMeta{}));

  EXPECT_EQ(get_code_srs_from_action(info, 1, 2, 1), "12.3.1.");
  EXPECT_EQ(get_code_srs_from_action(info, 1, 2, 2), "");
  // Combination 9 has no action here, and the lookup answers with an empty string just as it does
  // for an empty code.
  EXPECT_EQ(get_code_srs_from_action(info, 1, 9, 1), "");
  EXPECT_EQ(get_srs_name_from_combination(info, 1, 2), "Отключение ВЛ 3");
  EXPECT_EQ(get_srs_name_from_combination(info, 1, 3), "Неизвестная СРС");
  EXPECT_EQ(get_srs_name_from_combination(info, 7, 7), "Неизвестная СРС");

  // Keys carry no final dot. The lookup for "12.3.1." therefore has to strip it first, and the
  // printed number loses it as well.
  const DrawingCache cache = {{"12.3.1", "К.4.1"}};
  const bool saved = USER.calc.show_number_srs;
  USER.calc.show_number_srs = true;
  EXPECT_EQ(format_drawing_reference("12.3.1.", cache), "(номер СРС 12.3.1, рисунок К.4.1)");
  // Without a figure none is cited.
  EXPECT_EQ(format_drawing_reference("7.1.1", cache), "(номер СРС 7.1.1)");
  EXPECT_EQ(format_drawing_reference("", cache), "");
  USER.calc.show_number_srs = false;
  EXPECT_EQ(format_drawing_reference("12.3.1", cache), "(рисунок К.4.1)");
  // With the number hidden and no figure found there is nothing to cite, so the result is empty
  // rather than a pair of empty brackets.
  EXPECT_EQ(format_drawing_reference("7.1.1", cache), "");
  USER.calc.show_number_srs = saved;
}

TEST(NarrativeText, WordingsPerKind) {
  EXPECT_EQ(get_breach_wording(KeysBreach::HIGH_I).start_txt(), "Недопустимая токовая загрузка выявлена");
  EXPECT_EQ(get_breach_wording(KeysBreach::HIGH_I).max_subject_txt(), "Максимальная загрузка");
  EXPECT_EQ(get_breach_wording(KeysBreach::LOW_U).max_subject_txt(), "Максимальное снижение");
  EXPECT_EQ(get_breach_wording(KeysBreach::HIGH_SECTION).start_txt(),
            "Недопустимое превышение допустимой загрузки сечения выявлено");
  EXPECT_EQ(get_breach_wording(KeysBreach::HIGH_SECTION).max_subject_txt(), "Максимальное превышение");
  // This kind has an entry that can be looked up, but asking it for either phrase throws, so
  // callers must handle the kind before they ask for wording.
  const auto& not_modeled = get_breach_wording(KeysBreach::NOT_MODELED);
  EXPECT_EQ(not_modeled.kind(), KeysBreach::NOT_MODELED);
  EXPECT_THROW(not_modeled.start_txt(), std::exception);
  EXPECT_THROW(not_modeled.max_subject_txt(), std::exception);
}

}  // namespace
}  // namespace velto::notes
