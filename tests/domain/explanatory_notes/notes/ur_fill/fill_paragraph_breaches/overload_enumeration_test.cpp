/*
 * Checks how a set of regimes and their situations is turned into an opening sentence with lists.
 * OverloadEnumerationData classifies the map into a scenario, the formatter chosen for that data
 * writes the paragraphs into a section, and the returned mode is compared along with the text. The
 * cases are rows of one table run by a single parameterised test. A separate test checks the
 * counts the classification offers.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_formatters.h"

#include <gtest/gtest.h>

#include "paragraph_dump.h"

namespace velto::notes {
namespace {

using Lines = std::vector<std::string>;

// One row of the table: the input map from regime to situations, the scheme type and the omit
// flag, followed by the expected scenario, mode and dumped lines.
struct ListingCase {
  const char* name;
  RegimeToSrs map;
  std::string type_srs;
  bool omit;
  EnumerationScenario scenario;
  FormatMode mode;
  Lines lines;
};

// A std::string and not a char pointer, because the cases append to it with +.
const std::string kStart = "Недопустимое превышение напряжения выявлено";

class Listing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listing, ParagraphsAndMode) {
  const ListingCase& c = GetParam();
  const OverloadEnumerationData data(c.map, c.type_srs);
  // The scenario is checked apart from the text, so a failure shows whether the classification or
  // the writing went wrong.
  EXPECT_EQ(data.get_scenario(), c.scenario);
  SectionBase section;
  // data stays alive for the whole call, since the formatter is obtained from it.
  EXPECT_EQ(get_enumeration_formatter(data)->write_enumeration_paragraphs(section, kStart, c.type_srs, c.omit), c.mode);
  EXPECT_EQ(test::dump(section), c.lines);
}

// Several cases give regimes or situations out of order and expect them sorted: "Летний максимум"
// comes after "зимний максимум" despite its capital, and is printed in lower case. The omit flag
// drops a single common situation ("при ремонте ВЛ 1") but not the lists in DifferentSets, where
// each regime has its own. The same situations in another order count as the same set. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, Listing,
    ::testing::Values(
        ListingCase{"NormalOneRegime", {{"зимний максимум", {"Нормальная схема"}}}, "НР", false,
                    EnumerationScenario::SINGLE_REGIME_SINGLE_SRS, FormatMode::OMIT_BOTH,
                    {kStart + " в зимний максимум."}},
        ListingCase{"NormalTwoRegimes",
                    {{"Летний максимум", {"Нормальная схема"}}, {"зимний максимум", {"Нормальная схема"}}}, "НР",
                    false, EnumerationScenario::NORMAL_SCHEME_REGIMES_ONLY, FormatMode::FULL,
                    {kStart + " в следующих РМ:", "- зимний максимум;", "- летний максимум."}},
        ListingCase{"NormalOneRegimeTwoSchemes", {{"зимний максимум", {"Схема 1", "Схема 2"}}}, "НР", false,
                    EnumerationScenario::NORMAL_SCHEME_REGIMES_ONLY, FormatMode::NO_REGIME,
                    {kStart + " в следующих РМ:", "- зимний максимум."}},
        ListingCase{"RepairOneSituationThreeRegimes",
                    {{"р3", {"ремонт АТ-1"}}, {"р1", {"ремонт АТ-1"}}, {"р2", {"ремонт АТ-1"}}}, "Р", false,
                    EnumerationScenario::MULTI_REGIME_SINGLE_SRS, FormatMode::NO_SRS,
                    {kStart + " при ремонте АТ-1.", "В следующих РМ:", "- р1;", "- р2;", "- р3."}},
        ListingCase{"UnderASituationHeading", {{"р2", {"Отключение Л1"}}, {"р1", {"Отключение Л1"}}}, "О", true,
                    EnumerationScenario::MULTI_REGIME_SINGLE_SRS, FormatMode::NO_SRS,
                    {kStart + " в следующих РМ:", "- р1;", "- р2."}},
        ListingCase{"SameSetsInAnotherOrder", {{"р1", {"X", "Y"}}, {"р2", {"Y", "X"}}}, "О", false,
                    EnumerationScenario::MULTI_REGIME_SAME_SRS, FormatMode::FULL,
                    {kStart + " в следующих СРС:", "- X;", "- Y.", "В следующих РМ:", "- р1;", "- р2."}},
        ListingCase{"DifferentSets", {{"р2", {"Y", "X"}}, {"р1", {"X"}}}, "О", true,
                    EnumerationScenario::MULTI_REGIME_DIFFERENT_SRS, FormatMode::FULL,
                    {kStart + " в следующих СРС.", "Р1:", "- X.", "Р2:", "- X;", "- Y."}},
        ListingCase{"OneRegimeTwoSituations", {{"Зимний максимум", {"Y", "X"}}}, "О", false,
                    EnumerationScenario::SINGLE_REGIME_MULTI_SRS, FormatMode::NO_REGIME,
                    {kStart + " в зимний максимум в следующих СРС:", "- X;", "- Y."}},
        ListingCase{"OneRegimeOneSituation", {{"зимний максимум", {"ремонт ВЛ 1."}}}, "Р", false,
                    EnumerationScenario::SINGLE_REGIME_SINGLE_SRS, FormatMode::OMIT_BOTH,
                    {kStart + " при ремонте ВЛ 1 в зимний максимум."}},
        ListingCase{"OneRegimeOneSituationOmitted", {{"зимний максимум", {"ремонт ВЛ 1"}}}, "Р", true,
                    EnumerationScenario::SINGLE_REGIME_SINGLE_SRS, FormatMode::OMIT_BOTH,
                    {kStart + " в зимний максимум."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverloadEnumerationData, Counts) {
  // Points are pairs of regime and situation: р1 has X and Y, р2 has Y, so there are 3 points but
  // 2 distinct situations.
  const OverloadEnumerationData data({{"р1", {"X", "Y"}}, {"р2", {"Y"}}}, "О");
  EXPECT_EQ(data.n_regimes(), 2u);
  EXPECT_EQ(data.n_points(), 3u);
  EXPECT_EQ(data.unique_srs_count(), 2u);
  EXPECT_FALSE(data.all_same_srs());
  EXPECT_FALSE(data.is_normal_scheme());
  // With no regimes nothing can differ, so an empty map counts as having the same situations.
  EXPECT_TRUE(OverloadEnumerationData({}, "НР").all_same_srs());
}

}  // namespace
}  // namespace velto::notes
