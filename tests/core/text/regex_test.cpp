/*
 * Runs a Unicode-aware regular expression class over UTF-8 text: searching, anchored matching,
 * groups, replacing and splitting. Offsets are in bytes, not characters, which matters for
 * Cyrillic subjects.
 */
#include "core/text/regex.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace velto::text {
namespace {

using Texts = std::vector<std::string>;

Texts whole_matches(const Regex& re, std::string_view subject) {
  Texts out;
  for (const auto& m : re.find_all(subject)) out.emplace_back(m.group());
  return out;
}

TEST(Regex, UnicodeClassesKnowCyrillic) {
  // In the last case the empty matches count too: one after ab, where the space stops the word,
  // and one at the end of the subject.
  const struct {
    const char* pattern;
    unsigned flags;
    const char* subject;
    Texts expected;
  } cases[] = {
      {R"(\w+)", kRegexNone, "Узел_1 ПС-Ёлка", {"Узел_1", "ПС", "Ёлка"}},
      {R"(\b\w)", kRegexNone, "зима макс", {"з", "м"}},
      {R"([а-яё]+)", kIgnoreCase, "ЗИМА Ёж", {"ЗИМА", "Ёж"}},
      {R"(\d+)", kRegexNone, "2024 г., 10 кВ", {"2024", "10"}},
      {R"(\s+)", kRegexNone, "a\u00a0b", {"\u00a0"}},
      {R"(зим[аы])", kIgnoreCase, "ЗИМА и Зимы", {"ЗИМА", "Зимы"}},
      {R"(\w*)", kRegexNone, "ab c", {"ab", "", "c", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(whole_matches(Regex(c.pattern, c.flags), c.subject), c.expected) << c.pattern;
}

TEST(Regex, MatchSearchAndGroups) {
  const Regex re(R"((?<year>\d{4})\s+(зим|лет)(\w*)?)", kIgnoreCase);
  EXPECT_FALSE(re.match("РМ 2025 зима").has_value());
  // match() holds the pattern to the start offset. РМ and the space take 2 + 2 + 1 = 5 bytes, so
  // offset 5 is where the year begins.
  EXPECT_TRUE(re.match("РМ 2025 зима", 5).has_value());
  const auto m = re.search("РМ 2025 Зима макс");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(), "2025 Зима");
  EXPECT_EQ(m->group("year"), "2025");
  EXPECT_EQ(m->group(2), "Зим");
  EXPECT_EQ(m->start(1), std::string("РМ ").size());
  // The count includes the whole match as group 0, next to the three in the pattern.
  EXPECT_EQ(m->group_count(), 4u);
  EXPECT_TRUE(Regex(R"(\d+)").full_match("123"));
  EXPECT_FALSE(Regex(R"(\d+)").full_match("123a"));
  const auto optional_group = Regex("(a)|(b)").search("b");
  ASSERT_TRUE(optional_group);
  EXPECT_FALSE(optional_group->has(1));
  EXPECT_EQ(optional_group->group(2), "b");
  // A subject that is not valid UTF-8 gives no match instead of an exception.
  EXPECT_FALSE(Regex("a").contains("\xFF\xFE"));
}

TEST(Regex, ReplaceAndSplit) {
  const Regex re(R"((\w+)=(\w+))");
  EXPECT_EQ(re.replace_all("ключ=знач a=b", "$2:$1"), "знач:ключ b:a");
  // The braces end the group number, the doubled dollar stands for a literal one, and the last
  // argument stops after one replacement.
  EXPECT_EQ(re.replace_all("a=b c=d", "${1}$$", 1), "a$ c=d");
  // x* matches empty before a, before b, before d and at the end, and matches x itself once. The x
  // and the empty match before d make the double dash.
  EXPECT_EQ(Regex("x*").replace_all("abxd", "-"), "-a-b--d-");
  EXPECT_EQ(Regex(R"(\d)").replace_all("a1b2", [](const RegexMatch& m) { return "<" + std::string(m.group()) + ">"; }),
            "a<1>b<2>");
  EXPECT_EQ(Regex(R"(\s*[,;]\s*)").split("а , б;в"), (Texts{"а", "б", "в"}));
  // A captured separator is returned between the pieces; without the group it is dropped.
  EXPECT_EQ(Regex(R"(\s*([,;])\s*)").split("а , б;в"), (Texts{"а", ",", "б", ";", "в"}));
  EXPECT_EQ(Regex(",").split("a,b,c", 1), (Texts{"a", "b,c"}));
  EXPECT_EQ(Regex(Regex::escape("a.b*(c)\\")).replace_all("xa.b*(c)\\y", "-"), "x-y");
  // The pattern has two groups, so $3 refers to nothing and is refused instead of being left in
  // the text.
  EXPECT_THROW(re.replace_all("a=b", "$3"), ValueError);
}

TEST(Regex, BadPatternNamesThePattern) {
  try {
    Regex bad("(незакрыто");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_NE(e.message().find("(незакрыто"), std::string::npos) << e.message();
  }
}

}  // namespace
}  // namespace velto::text
