/*
 * Turns a calculation result into JSON and back, and checks both directions. The writer must keep
 * the order of members, leave Cyrillic letters readable and put null for empty numbers. The reader
 * must accept text with absent or badly shaped members and drop what it can't use, but refuse a
 * root that is no object.
 */
#include "domain/calc/bm/bm_result.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Without facts the three fact lists stay empty, which gives the round trip both filled and empty
// lists. Each variant has empty numbers in the power list, the rows and the summary.
bm::BmCalculationResult sample_result(bool with_fact) {
  bm::BmCalculationResult result;
  result.oes_name = "ОЭС Центра";
  result.coeff_name = "ЭС Москвы";
  result.coeff_and_temp_name = "ЭС Москвы";
  result.balance_power_sipr_name = "Москва";
  result.year_columns = {"2025 г.", "2026 г."};
  result.bp_entry.name = "Москва";
  result.bp_entry.energy_consumption = {120.0, 130.5};
  result.bp_entry.max_power_consumption = {12.0, std::nullopt};
  result.bp_entry.installed_capacity = {22.0, 23.0};
  if (with_fact) {
    result.bp_entry.fact_year_labels = {"2023 г.", "2024 г."};
    result.bp_entry.fact_energy_last2 = {100.0, 110.0};
    result.bp_entry.fact_max_power_last2 = {10.0, 11.0};
  }
  result.rows = {{"Потребление по СИПР (-15.6°C)", {12.0, std::nullopt}}, {"Зимний", {10.25, std::nullopt}}};
  result.coeff_summary = {{"C (зим. мин/макс)", 0.6}, {"P (зимний контрольный замер), °C", std::nullopt}};
  result.chain_descriptions = {"Установленная мощность — из СИПР."};
  return result;
}

TEST(BmResultFile, WritesOrderedUnescapedJsonAndReadsItBack) {
  for (const bool with_fact : {true, false}) {
    const bm::BmCalculationResult result = sample_result(with_fact);
    const std::string json = bm::bm_result_to_json(result);
    EXPECT_EQ(bm::bm_result_from_json(json), result);
    EXPECT_NE(json.find("\"oes_name\": \"ОЭС Центра\""), std::string::npos);
    EXPECT_LT(json.find("\"oes_name\""), json.find("\"coeff_name\""));
    EXPECT_LT(json.find("\"bp_entry\""), json.find("\"rows\""));
    EXPECT_LT(json.find("\"coeff_summary\""), json.find("\"chain_descriptions\""));
    EXPECT_NE(json.find("null"), std::string::npos);
    // Empty lists are still written, so a reader finds the member in either case.
    if (!with_fact) { EXPECT_NE(json.find("\"fact_year_labels\": []"), std::string::npos); }
  }
}

TEST(BmResultFile, ReadingForgivesMissingAndMalformedMembers) {
  const bm::BmCalculationResult result = bm::bm_result_from_json(
      R"({"rows": ["голая строка", {"label": "Ряд"}, {"values": [1, null]}],
          "coeff_summary": [["a", 1, 2], ["b", null], "c"], "year_columns": ["2025"]})");
  EXPECT_TRUE(result.oes_name.empty());
  EXPECT_TRUE(result.bp_entry.name.empty());
  // The bare string is dropped, and the two objects stay although one lacks its values and the
  // other its label.
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0].label, "Ряд");
  EXPECT_TRUE(result.rows[0].values.empty());
  EXPECT_EQ(result.rows[1].values, (std::vector<bm::MaybeNumber>{1.0, std::nullopt}));
  // A summary item must be a list of exactly two: "a" has three items and "c" is no list, so "b"
  // alone stays, with its null.
  ASSERT_EQ(result.coeff_summary.size(), 1u);
  EXPECT_EQ(result.coeff_summary[0].first, "b");
  // The text is valid JSON, but its root is a list.
  EXPECT_THROW(bm::bm_result_from_json("[1, 2]"), std::exception);
}

}  // namespace
}  // namespace velto::test
