/*
 * Checks the balance power calculation against a worked example and at its edges. One made-up
 * station supplies temperature ranges with their coefficients, factors and design temperatures,
 * and a yearly maximum is carried from one temperature to another through those ranges to give
 * nine rows. Other tests take the same example and change one thing, so that missing values, range
 * bounds and rounding each show up alone. Error texts and chain descriptions are compared word for
 * word.
 */
#include "domain/calc/bm/balance_power_calculator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/error/error.h"
#include "core/text/number_text.h"

namespace velto::test {
namespace {

// The third number is a percentage per degree, applied as an exponent: 0.7 over 10 degrees
// multiplies the power by exp(0.007 * 10).
bm::CoeffDataBlock worked_block() {
  return {"ЭС Пример", {{-50, -20, 1.0}, {-20, 0, 0.7}, {0, 40, 0.4}}};
}

// Fills just the positions that the nine rows need. The calculation reads them by index, so the
// empty places have to stay to keep the others where they are.
bm::CoeffAndTempEntry worked_entry() {
  bm::CoeffAndTempEntry entry;
  entry.name = "ЭС Пример";
  entry.coefficients = {0.6, 0.55, {}, {}, {}, {}, {}, 0.8};
  entry.temp_winter_control = {{}, {}, {}, {}, {}, -12.3};
  entry.temp_summer_control = {{}, {}, {}, {}, {}, 18.7};
  entry.temp_singles = {{}, -31.6, {}, -15.6, 19.8, -25.4, 31.2};
  return entry;
}

bm::BalancePowerEntry sipr_entry(std::vector<bm::MaybeNumber> p) {
  bm::BalancePowerEntry entry;
  entry.name = "Пример";
  // Must come before the move below, which may leave p without its elements. Both lists then have
  // one entry per year.
  entry.installed_capacity.assign(p.size(), 1500.0);
  entry.max_power_consumption = std::move(p);
  return entry;
}

std::string two_decimals(const bm::MaybeNumber& value) { return value ? text::format_fixed(*value, 2) : "-"; }

TEST(BmCalculator, WorkedExampleGivesTheNineRows) {
  const auto rows = bm::calculate_balance_power(worked_block(), worked_entry(), sipr_entry({1000.0, {}}));
  ASSERT_EQ(rows.size(), 9u);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Потребление по СИПР (-15.6°C)", "1000.00"}, {"Зимний максимум нагрузки (-32°C)", "860.02"},
      {"Зимний минимум нагрузки (-32°C)", "516.01"}, {"Зимний максимум нагрузки (-25°C)", "922.38"},
      {"Зимний минимум нагрузки (-25°C)", "553.43"}, {"Летний максимум нагрузки (20°C)", "822.96"},
      {"Летний минимум нагрузки (20°C)", "452.63"},  {"Летний максимум нагрузки (35°C)", "873.85"},
      {"Установленная мощность электростанций", "1500.00"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, expected[i].first);
    EXPECT_EQ(two_decimals(rows[i].values[0]), expected[i].second) << i;
    // A year without the SIPR maximum leaves the computed rows empty.
    if (i > 0 && i < 8) { EXPECT_FALSE(rows[i].values[1]) << i; }
  }
  // The first leg of the summer chain: 3.3 degrees within one range, 1000 * exp(0.007 * 3.3).
  EXPECT_EQ(two_decimals(worked_block().calc_power(1000, -15.6, -12.3)), "1023.37");
}

TEST(BmCalculator, RangeWalkEdges) {
  const bm::CoeffDataBlock block = worked_block();
  // Equal temperatures need no range, even outside them.
  EXPECT_DOUBLE_EQ(block.calc_power(100, 90, 90), 100);
  // A shared bound belongs to the colder range: -20 → -10 is all in kt 0.7.
  EXPECT_NEAR(block.calc_power(100, -20, -10), 100 * std::exp(0.007 * 10), 1e-9);
  // The start lies inside the ranges and the target beyond 40, so the message has to name the
  // target and the outer bounds of all ranges.
  try {
    block.calc_power(100, -15, 45);
    FAIL();
  } catch (const ValueError& error) {
    EXPECT_STREQ(error.what(), "Температура 45.0°C вне диапазонов для «ЭС Пример»: [-50.0; 40.0]");
  }
  const bm::CoeffDataBlock empty{"Пусто", {}};
  // Without ranges even equal temperatures are an error, unlike the 90 to 90 case above.
  EXPECT_THROW(empty.calc_power(100, 5, 5), ValueError);
}

TEST(BmCalculator, RoundingOfDesignTemperatures) {
  struct Case {
    double value, whole, five;
  };
  // Halves go to the even number: -27.5 gives -28, but -26.5 gives -26. The step to five goes up
  // towards warmer values, so -27.5 gives -25, and 30 stays 30.
  for (const Case& c : {Case{-27.5, -28, -25}, Case{-26.5, -26, -25}, Case{28.3, 28, 30}, Case{-3.7, -4, 0},
                        Case{30.0, 30, 30}}) {
    EXPECT_DOUBLE_EQ(bm::round_to_whole(c.value), c.whole) << c.value;
    EXPECT_DOUBLE_EQ(bm::ceil_to_five(c.value), c.five) << c.value;
  }
  // Rounding -3.7 up can give a negative zero, which equals 0 in the comparison above; the text
  // form shows that no minus sign is printed.
  EXPECT_EQ(bm::short_number(bm::ceil_to_five(-3.7)), "0");
  EXPECT_EQ(bm::short_number(-15.6), "-15.6");
  EXPECT_EQ(bm::short_number(35), "35");
}

TEST(BmCalculator, MissingValuesAreNamedBeforeAnythingIsComputed) {
  bm::CoeffAndTempEntry no_c = worked_entry();
  no_c.coefficients[0] = std::nullopt;
  bm::CoeffAndTempEntry short_singles = worked_entry();
  // Cuts off index 6, so a list that is too short has to be reported like an empty entry.
  short_singles.temp_singles.resize(6);
  const auto message = [](const bm::CoeffAndTempEntry& entry) {
    try {
      bm::calculate_balance_power(worked_block(), entry, sipr_entry({1000.0}));
    } catch (const ValueError& error) {
      return std::string(error.what());
    }
    // Reached when nothing was thrown; the empty text then fails the comparison.
    return std::string();
  };
  EXPECT_EQ(message(no_c), "Отсутствует коэффициент C (зим. мин/макс) (индекс 0)");
  EXPECT_EQ(message(short_singles), "Отсутствует температура AO (экстремально высокие) (индекс 6)");
  try {
    bm::get_chain_descriptions(short_singles);
    FAIL();
  } catch (const ValueError& error) {
    EXPECT_STREQ(error.what(), "Отсутствует температура AO (индекс 6)");
  }
}

TEST(BmCalculator, SummaryAndChainLines) {
  const bm::CoeffSummary summary = bm::coeff_summary(worked_block(), worked_entry());
  ASSERT_EQ(summary.size(), 8u);
  EXPECT_EQ(summary[0].first, "C (зим. мин/макс)");
  EXPECT_EQ(summary[3].first, "kt [-50; -20]°C");
  EXPECT_EQ(summary[7].first, "V (летний контрольный замер), °C");
  const auto lines = bm::get_chain_descriptions(worked_entry());
  ASSERT_EQ(lines.size(), 9u);
  // The same steps as the sixth row of the worked example, with the design temperature shown as
  // rounded, 19.8 to 20.
  EXPECT_EQ(lines[5], "Летний макс (AM): AL (-15.6°C) → P (-12.3°C), ×J, затем V (18.7°C) → AM (20°C).");
  EXPECT_EQ(lines[7], "Летний макс (AO): пересчёт AM (20°C) → AO (35°C).");
}

}  // namespace
}  // namespace velto::test
