#include "domain/with_disable/violations/limit_rounding.h"

#include <gtest/gtest.h>

#include "core/text/number_text.h"
#include "domain/with_disable/violations/violation_texts.h"

namespace velto::contingency {
namespace {

// A value beside one limit: what is stored of both, whole numbers wherever they hide nothing.
struct BesideCase {
  double value;
  double limit;
  bool above;
  int decimals;
  double stored_value;
  double stored_limit;
};

TEST(LimitRounding, StoredNumbersBreakExactlyTheLimitsTheReadOnesBreak) {
  const BesideCase cases[] = {
      {100.44, 100.0, true, 0, 100.4, 100.0},   // a loading over 100 % is not stored as 100
      {100.004, 100.0, true, 0, 100.004, 100.0},
      {100.5, 100.0, true, 0, 100.5, 100.0},    // not 100, the even neighbour
      {101.4999, 100.0, true, 0, 101.0, 100.0},
      {99.6, 100.0, true, 0, 100.0, 100.0},     // at its limit, not over it
      {97.6, 98.0, false, 0, 97.6, 98.0},       // «97.6 кВ при МДН 98 кВ»
      {96.4, 98.0, false, 0, 96.0, 98.0},
      {126.3, 126.0, true, 0, 126.3, 126.0},
      {9.9, 10.5, false, 1, 9.9, 10.5},         // a 10.5 kV limit is not 10
      {98.02, 98.04, false, 0, 98.02, 98.04},   // the limit itself needs its second decimal
      {120.4, 119.6, true, 0, 120.0, 119.6},
      {120.2, 120.0, true, 0, 120.2, 120.0},
      {88.45, 98.0, false, 0, 88.0, 98.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << (c.above ? " over " : " under ") << c.limit);
    EXPECT_DOUBLE_EQ(value_beside_limits(c.value, {c.limit}, c.above, c.decimals), c.stored_value);
    EXPECT_DOUBLE_EQ(limit_beside_value(c.limit, c.value, c.above), c.stored_limit);
  }
  // A voltage under МДН but over АДН is not rounded onto or under АДН.
  EXPECT_DOUBLE_EQ(value_beside_limits(88.45, {98.0, 88.4}, false), 88.5);
  EXPECT_DOUBLE_EQ(value_beside_limits(88.6, {98.0, 88.4}, false), 89.0);
  // An absent limit is ignored.
  EXPECT_DOUBLE_EQ(value_beside_limits(97.6, {98.0, std::nullopt}, false), 97.6);
}

// A loading within its 100 % is stored as the whole number it rounds to: the loading tables take that
// without the search for decimals.
TEST(LimitRounding, ALoadingWithinItsLimitIsItsWholeNumber) {
  for (const bool above : {true, false})
    for (double v = 97.0; v <= 103.0; v += 0.0625)
      for (const double value : {v, v + 1e-9, v - 1e-9, 99.5, 100.5, 100.0, 0.49, 250.5})
        if (!breaks_limit(value, 100.0, above))
          EXPECT_EQ(value_beside_limits(value, {100.0}, above, 0), text::round_half_even(value, 0)) << value << " " << above;
}

TEST(LimitRounding, TextsShowTheBreachTheirNumbersHold) {
  EXPECT_EQ(format_low_voltage(97.6, 98.0, 88.0, "НР"), "97.6 кВ при МДН 98 кВ, АДН 88 кВ");
  EXPECT_EQ(format_low_voltage(98.02, 98.04, 88.0, "НР"), "98.02 кВ при МДН 98.04 кВ, АДН 88 кВ");
  EXPECT_EQ(format_low_voltage(9.9, 10.5, 9.0, "НР"), "9.9 кВ при МДН 10.5 кВ, АДН 9 кВ");
  EXPECT_EQ(format_high_voltage(126.3, 126.0, 138.6, "НР"), "126.3 кВ при наибольшем рабочем 126 кВ");
  EXPECT_EQ(format_section_overload(120.2, 120.0), "120.2 МВт при МДП 120 МВт");
  EXPECT_EQ(format_current_overload(1333.0, 1327.0, 100.44, 1500.0, 88.9, "НР"),
            "100.4 % (1333 А) от ДДТН = 1327 А, 89 % от АДТН = 1500 А");
}

}  // namespace
}  // namespace velto::contingency
