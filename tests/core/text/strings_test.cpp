/*
 * Pins the text helpers for trimming, splitting, joining and replacing against literal results.
 * White space here includes Unicode characters such as U+00A0 and U+3000.
 */
#include "core/text/strings.h"

#include <gtest/gtest.h>

namespace velto::text {
namespace {

using Lines = std::vector<std::string>;

TEST(Strings, StripsUnicodeWhiteSpace) {
  EXPECT_EQ(strip("  \t Узел\u00a0 \n"), "Узел");
  EXPECT_EQ(strip("\u2003x y\u3000"), "x y");
  EXPECT_EQ(lstrip("  a "), "a ");
  EXPECT_EQ(rstrip("  a "), "  a");
  EXPECT_EQ(strip("   "), "");
  // The second argument is a set of characters, not a substring, and its members may take several
  // bytes.
  EXPECT_EQ(strip("--ЁжЁ--", "-Ё"), "ж");
  EXPECT_EQ(strip("\\/a/", "\\/"), "a");
}

TEST(Strings, SplitsAndJoins) {
  EXPECT_EQ(split("a,b,,c", ","), (Lines{"a", "b", "", "c"}));
  // The limit counts cuts, not pieces: one cut leaves "b, c" whole.
  EXPECT_EQ(split("a, b, c", ", ", 1), (Lines{"a", "b, c"}));
  EXPECT_EQ(split("", ","), (Lines{""}));
  EXPECT_EQ(split_whitespace("  один\u00a0два \t три  "), (Lines{"один", "два", "три"}));
  EXPECT_EQ(split_whitespace("   "), Lines{});
  // A CR LF pair is one break, and a final break adds no empty line.
  EXPECT_EQ(split_lines("a\r\nb\rc\n\nd\n"), (Lines{"a", "b", "c", "", "d"}));
  EXPECT_EQ(join(Lines{"x", "y", "z"}, ", "), "x, y, z");
  EXPECT_EQ(join(Lines{}, ", "), "");
}

TEST(Strings, ReplacesLikeTextReplace) {
  const struct {
    const char* text;
    const char* from;
    const char* to;
    long count;
    const char* expected;
  } cases[] = {
      {"aaa", "a", "b", -1, "bbb"},  {"aaa", "a", "b", 1, "baa"}, {"aaaa", "aa", "x", -1, "xx"},
      {"aaa", "a", "b", 0, "aaa"},   {"ёж", "", "-", -1, "-ё-ж-"}, {"ёж", "", "-", 2, "-ё-ж"},
      {"path_xlsx path_xlsx", "path_xlsx", "C:\\a.xlsx", 1, "C:\\a.xlsx path_xlsx"},
  };
  // An empty pattern matches before each character and at the end.
  for (const auto& c : cases) EXPECT_EQ(replace(c.text, c.from, c.to, c.count), c.expected) << c.text;
  EXPECT_EQ(normalize_newlines("a\r\nb\rc\n"), "a\nb\nc\n");
  EXPECT_EQ(remove_whitespace(" node\t. na\u00a0= 11\n"), "node.na=11");
}

}  // namespace
}  // namespace velto::text
