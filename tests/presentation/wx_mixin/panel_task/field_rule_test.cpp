/*
 * Checks how a field rule judges text: it trims first, then settles blank input by the required
 * flag, and then applies the pattern and the validator. The result is an empty optional for
 * accepted text or the message to show. The ready-made selection rule and equality between rules
 * are checked as well.
 */
#include "presentation/wx/wx_mixin/panel_task/field_rule.h"

#include <gtest/gtest.h>

#include "core/rastr_expr/selection_validator.h"

namespace velto::gui {
namespace {

struct RuleCase {
  const char* label;
  FieldRule rule;
  const char* text;
  std::optional<std::string> expected;
};

TEST(FieldRuleTest, JudgesTheTrimmedText) {
  const FieldRule number(false, std::string(R"(\d+)"), "Только цифры");
  const FieldRule lines(false, std::string("a.*b"));
  // The message repeats the text it was given, so the " no " case proves that the validator
  // receives "no" without the spaces.
  const FieldRule shouted(false, std::nullopt, {}, [](std::string_view text) -> std::optional<std::string> {
    if (text != "OK") return "не OK: " + std::string(text);
    return std::nullopt;
  });
  // "42a" contains a match for \d+ but is refused, because the pattern has to cover the whole
  // text. Blank text passes unless the rule is required, whatever the pattern or validator.
  const std::vector<RuleCase> cases{
      {"required blank", FieldRule(true), "   ", "Обязательное поле"},
      {"required filled", FieldRule(true), " x ", std::nullopt},
      {"pattern only, blank", number, "  ", std::nullopt},
      {"pattern matches trimmed", number, "  42 \n", std::nullopt},
      {"pattern must match whole", number, "42a", "Только цифры"},
      {"hint absent", FieldRule(false, std::string(R"(\d+)")), "x", "Значение не соответствует формату"},
      {"dot spans line breaks", lines, "a\nzz\nb", std::nullopt},
      {"validator sees trimmed", shouted, "  OK ", std::nullopt},
      {"validator message", shouted, " no ", "не OK: no"},
      {"validator skips blank", shouted, "  ", std::nullopt},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(c.rule.validate(c.text), c.expected) << c.label;
}

TEST(FieldRuleTest, SelectionRuleGivesTheCheckersMessage) {
  const FieldRule& rule = SELECTION_RULE();
  EXPECT_FALSE(rule.required());
  EXPECT_EQ(rule.validate(""), std::nullopt);
  EXPECT_EQ(rule.validate("na=1 & ny>2"), std::nullopt);
  const std::string malformed = "na=(1";
  // The expected message comes from the checker itself, so rewording it there does not break this
  // test.
  const auto check = rastr_expr::validate_rastr_selection(malformed);
  ASSERT_FALSE(check.valid);
  EXPECT_EQ(rule.validate("  " + malformed + " "), check.error);
}

TEST(FieldRuleTest, EqualityIgnoresTheValidator) {
  const FieldRule plain(true, std::string("x"), "h");
  // Differs from plain by its validator alone, and still compares equal; a different pattern does
  // not.
  const FieldRule checked(true, std::string("x"), "h", [](std::string_view) { return std::optional<std::string>("e"); });
  EXPECT_EQ(plain, checked);
  EXPECT_FALSE(plain == FieldRule(true, std::string("y"), "h"));
}

}  // namespace
}  // namespace velto::gui
