/*
 * Compares the texts built for overloads and voltage breaches with literal strings, and checks the
 * permissible transformer powers computed from currents. The type of situation and a flag in the
 * global USER settings together decide whether long-term values appear in a text. Because that
 * flag is shared by the whole process, the fixture puts it back after each test. The texts are
 * built while the flag is off, and a last one is built after it is switched on.
 */
#include "domain/with_disable/violations/violation_texts.h"

#include <gtest/gtest.h>

#include "infrastructure/config/user/user_settings.h"

namespace velto::contingency {
namespace {

class ViolationTexts : public ::testing::Test {
 protected:
  // Runs after a failed test too, so a test that switched the flag on cannot change the texts the
  // next one expects.
  void TearDown() override { USER.calc.show_ddtn_for_disable_types = false; }
};

// Hiding needs a type that contains О and the setting switched off. An empty type and a missing
// type both keep the long-term values visible.
TEST_F(ViolationTexts, HidingOfLongTermValuesFollowsTypeAndSetting) {
  for (const char* type : {"О", "РО", "РРО"}) EXPECT_TRUE(should_hide_ddtn_for_disable_type(std::string(type)));
  for (const char* type : {"НР", "Р", "РР", ""}) EXPECT_FALSE(should_hide_ddtn_for_disable_type(std::string(type)));
  EXPECT_FALSE(should_hide_ddtn_for_disable_type(std::nullopt));
  USER.calc.show_ddtn_for_disable_types = true;
  EXPECT_FALSE(should_hide_ddtn_for_disable_type(std::string("О")));
}

// The texts are formatted while the case list is being built, not in the comparing loop. A change
// of the setting therefore has no effect on cases already in the list.
TEST_F(ViolationTexts, TableOfTexts) {
  struct Case {
    std::string expected;
    std::string actual;
  };
  // The two types used below stand for the two behaviours: with o the long-term limit is left out
  // of the text, with nr it is kept.
  const std::optional<std::string> o = std::string("О"), nr = std::string("НР");
  // Current and power cases pass the value, then the long-term limit with its loading, then the
  // emergency limit with its loading: 525 of 600 is 87.5 %, 525 of 500 is 105 %. Voltage cases
  // pass the value and two limits. Decimals appear when needed: 97.6 against 98 would round to 98,
  // so it stays 97.6, and 97.96 needs two decimals because 98.0 would again sit on the limit.
  // 120.4 against 119.6 needs none, as 120 is already past the limit.
  const std::vector<Case> cases{
      {"105 % (525 А) от АДТН = 500 А", format_current_overload(525, 600, 87.5, 500, 105, o)},
      {"112 % (560 А) от ДДТН = 500 А, 93 % от АДТН = 600 А", format_current_overload(560, 500, 112, 600, 93.3, nr)},
      // A zero loading counts as absent; halves go to the even neighbour.
      {"560 А, 94 % от АДТН = 600 А", format_current_overload(560, 500, 0, 600, 93.5, nr)},
      {"10 А", format_current_overload(10.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
      {"525 А", format_current_overload(525, 600, 87.5, std::nullopt, std::nullopt, o)},
      {"104 % (52 МВА) от Sадн = 50 МВА", format_power_overload(52, 40, 130, 50, 104, o)},
      {"130 % (52 МВА) от Sддн = 40 МВА, 104 % от Sадн = 50 МВА", format_power_overload(52, 40, 130, 50, 104, nr)},
      {"52 МВА", format_power_overload(52, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nr)},
      // A limit keeps its decimal, and a value that rounding would put on or past its limit gets the
      // decimals that show it broken.
      {"10.4 кВ при МДН 10.5 кВ, АДН 10 кВ", format_low_voltage(10.44, 10.5, 10, nr)},
      {"97.6 кВ при МДН 98 кВ, АДН 92 кВ", format_low_voltage(97.6, 98, 92, nr)},
      {"97.96 кВ при МДН 98 кВ", format_low_voltage(97.96, 98, std::nullopt, nr)},
      {"252.4 кВ при наибольшем рабочем 252 кВ", format_high_voltage(252.4, 252, 264, nr)},
      {"264.3 кВ при допустимом в течениие 20 минут 264 кВ", format_high_voltage(264.3, 252, 264, o)},
      {"100.4 % (502 А) от ДДТН = 500 А", format_current_overload(502, 500, 100.4, std::nullopt, std::nullopt, nr)},
      {"100 % (500 А) от ДДТН = 500 А", format_current_overload(500, 500, 99.96, std::nullopt, std::nullopt, nr)},
      {"120.4 МВт при МДП 120 МВт", format_section_overload(120.4, 120)},
      {"120 МВт при МДП 119.6 МВт", format_section_overload(120.4, 119.6)},
      {"50 кВ при АДН 48 кВ", format_low_voltage(50, 52, 48, o)},
      {"94 кВ при МДН 97 кВ, АДН 92 кВ", format_low_voltage(94.2, 97, 92, std::nullopt)},
      {"49.0 кВ", format_low_voltage(49, std::nullopt, 0, nr)},
      {"100.0 кВ при наибольшем рабочем 99 кВ", format_high_voltage(99.96, 99, 110, nr)},
      {"256 кВ при наибольшем рабочем 252 кВ", format_high_voltage(256, 252, 264, nr)},
      {"270 кВ при допустимое в течениие 20 минут 264 кВ", format_high_voltage(270, 252, 264, nr)},
      {"256 кВ при допустимом в течениие 20 минут 264 кВ", format_high_voltage(256, 252, 264, o)},
      {"256 кВ", format_high_voltage(256, 252, std::nullopt, nr)},
      {"512 МВт при МДП 500 МВт", format_section_overload(512.4, 500)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
  // The setting is read when a text is formatted, so the same arguments as in the first case now
  // give both limits. The loading of 87.5 prints as 88, its even neighbour.
  USER.calc.show_ddtn_for_disable_types = true;
  EXPECT_EQ(format_current_overload(525, 600, 87.5, 500, 105, o), "88 % (525 А) от ДДТН = 600 А, 105 % от АДТН = 500 А");
}

// Each power is the permissible current divided by its base current and multiplied by the rated
// value passed last: 90 / 100 · 40 = 36 and 120 / 100 · 40 = 48.
TEST_F(ViolationTexts, PermissiblePowerOfATransformer) {
  const auto [s_ddn, s_adn] = calc_s_ddn_s_adn(90, 100, 120, 100, 40);
  EXPECT_DOUBLE_EQ(*s_ddn, 36.0);
  EXPECT_DOUBLE_EQ(*s_adn, 48.0);
  // A zero base current leaves that power absent instead of an infinite one.
  const auto [no_ddn, only_adn] = calc_s_ddn_s_adn(90, 0, 120, 100, 40);
  EXPECT_FALSE(no_ddn);
  EXPECT_DOUBLE_EQ(*only_adn, 48.0);
  // The column form works element by element. Element 1 gives 50 / 100 · 10 = 5 for the first
  // power, while its zero base current leaves the second one absent; the columns keep their
  // length, so positions still match the input.
  const auto [ddn_column, adn_column] = calc_s_ddn_s_adn({90, 50}, {100, 100}, {120, 0}, {100, 0}, {40, 10});
  ASSERT_EQ(ddn_column.size(), 2u);
  EXPECT_DOUBLE_EQ(*ddn_column[1], 5.0);
  EXPECT_FALSE(adn_column[1]);
  // The second column has two elements and the others one. Unequal lengths must throw, since there
  // is no sensible pairing of the elements.
  EXPECT_THROW(calc_s_ddn_s_adn({1.0}, {1.0, 2.0}, {1.0}, {1.0}, {1.0}), std::exception);
}

}  // namespace
}  // namespace velto::contingency
