/*
 * Pins the literal form of texts and lists by comparing each result with an exact string.
 */
#include "core/text/repr.h"

#include <gtest/gtest.h>

#include <vector>

namespace velto::text {
namespace {

// Single quotes are the default. A text with only an apostrophe switches to double quotes; one
// with both kinds stays in single quotes and escapes the apostrophe.
TEST(Repr, QuotesAndEscapesTexts) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"abc", "'abc'"},
      {"", "''"},
      {"Узел 1", "'Узел 1'"},
      {"it's", "\"it's\""},
      {"a'b\"c", "'a\\'b\"c'"},
      {"say \"hi\"", "'say \"hi\"'"},
      {"C:\\Prog\\a.rg2", "'C:\\\\Prog\\\\a.rg2'"},
      {"line\nnext\ttab\r", "'line\\nnext\\ttab\\r'"},
      {"\x01", "'\\x01'"},
      {"1\u00a0000", "'1\\xa0000'"},
      {"a\u200bb", "'a\\u200bb'"},
      {"Ёлка ё", "'Ёлка ё'"},
  };
  for (const auto& c : cases) EXPECT_EQ(repr(c.text), c.expected) << c.text;
}

TEST(ListText, WritesListsOfTextsAndNumbers) {
  EXPECT_EQ(list_text(std::vector<std::string>{"a", "b"}), "['a', 'b']");
  EXPECT_EQ(list_text(std::vector<std::string>{}), "[]");
  EXPECT_EQ(list_text(std::vector<std::string>{"utf-8", "cp1251"}), "['utf-8', 'cp1251']");
  // A whole double keeps its point, so 1.0 cannot be mistaken for the integer 1.
  EXPECT_EQ(list_text(std::vector<double>{1.0, 0.5, 1e16}), "[1.0, 0.5, 1e+16]");
  EXPECT_EQ(list_text(std::vector<int>{1, 2, 3}), "[1, 2, 3]");
}

}  // namespace
}  // namespace velto::text
