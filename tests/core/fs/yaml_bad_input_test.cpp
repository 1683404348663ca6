// Crafted YAML: aliases that never end or expand far beyond the text, deep nesting, escapes and bytes
// that would leave non-UTF-8 text in the data, and what the writer refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <fmt/format.h>

#include "core/fs/use_yaml.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace velto::yaml {
namespace {

using test::error_of;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Nine levels of nine aliases each: 9^9 texts from a few hundred bytes.
std::string exponential_aliases() {
  std::string text = "a: &a [x, x, x, x, x, x, x, x, x]\n";
  for (char level = 'b'; level <= 'i'; ++level) {
    const char below = static_cast<char>(level - 1);
    text += fmt::format("{0}: &{0} [*{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}]\n", level, below);
  }
  return text;
}

TEST(YamlBadInput, CyclicAliasesAreRefused) {
  for (const char* text : {"panels: &p\n  \"0 Расчет\": *p\n", "a: &s\n  - 1\n  - *s\n",
                           "a: &m\n  b:\n    c: [*m]\n"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(contains(error_of<YamlError>([&] { parse_yaml(text); }), "циклические ссылки"));
  }
}

TEST(YamlBadInput, AliasesExpandOnlyWithinTheBudget) {
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_TRUE(contains(error_of<YamlError>([&] { parse_yaml(exponential_aliases()); }), "слишком велики"));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));

  // Ordinary use of an alias still reads: the shared value appears at each place.
  const Node data = parse_yaml("base: &b {x: 1, y: [a]}\nfirst: *b\nsecond: *b\n");
  EXPECT_EQ(data.at("first"), data.at("base"));
  EXPECT_EQ(data.at("second").at("y")[0].as_text(), "a");
}

TEST(YamlBadInput, NestingDeeperThanTheLimitIsRefused) {
  const auto nested = [](int depth) { return "a: " + std::string(depth, '[') + std::string(depth, ']') + "\n"; };
  EXPECT_NO_THROW(parse_yaml(nested(90)));
  EXPECT_TRUE(contains(error_of<YamlError>([&] { parse_yaml(nested(150)); }), "вложенность"));
}

TEST(YamlBadInput, EveryScalarIsUtf8) {
  const Node data = parse_yaml("\"к\\_л\\N\": \"т\\_е\\Nкст \\x85\\xA0 \\u2028\"\n");
  const std::string key = "к\u00A0л\u0085";
  ASSERT_TRUE(data.contains(key));
  EXPECT_EQ(data.at(key).as_text(), "т\u00A0е\u0085кст \u0085\u00A0 \u2028");
  EXPECT_TRUE(text::is_valid_utf8(data.at(key).as_text()));
  // The escape of NUL gives the code point U+0000, which the writer escapes again.
  const Node nul = parse_yaml("a: \"x\\0y\"\n");
  EXPECT_EQ(nul.at("a").as_text(), std::string("x\0y", 3));
  EXPECT_EQ(parse_yaml(dump_yaml(nul)), nul);
}

TEST(YamlBadInput, ARawNulIsRefusedWithItsLine) {
  // Near the start the parser would take the text for UTF-16 and read other characters.
  for (const std::string& text : {std::string("k\0: v\nd: e\n", 11), std::string("a: 1\nb: 'x\0y'\n", 14)}) {
    const std::string error = error_of<YamlError>([&] { parse_yaml(text); });
    EXPECT_TRUE(contains(error, "NUL")) << error;
  }
  EXPECT_TRUE(contains(error_of<YamlError>([&] { parse_yaml(std::string("a: 1\nb: 'x\0y'\n", 14)); }), "строке 2"));
}

TEST(YamlBadInput, TheWriterRefusesTextThatIsNotUtf8AndEscapesControls) {
  EXPECT_TRUE(contains(error_of<YamlError>([] { dump_yaml(Node::mapping({{"a", "x\xA0y"}})); }), "UTF-8"));
  EXPECT_TRUE(contains(error_of<YamlError>([] { dump_yaml(Node::mapping({{"\x85", 1}})); }), "UTF-8"));

  const Node controls = Node::mapping({{"a\u0085b", "c\u0085\u0090d\u00A0e"}, {"f", std::string("\x01\x7F", 2)}});
  const std::string text = dump_yaml(controls);
  EXPECT_TRUE(contains(text, "\\x85")) << text;
  EXPECT_EQ(parse_yaml(text), controls);
}

TEST(YamlBadInput, AFileWithBadYamlNamesTheFile) {
  test::TempDir dir;
  const auto path = dir / "Задание.calc";
  for (const std::string& text : {std::string("panels: &p\n  \"0 x\": *p\n"), exponential_aliases(),
                                 std::string("panels: [1, 2\n")}) {
    test::write_file(path, text);
    const std::string error = error_of<YamlError>([&] { open_yaml(path); });
    EXPECT_TRUE(error.starts_with("Ошибка чтения файла " + text::path_text(path) + ": ")) << error;
  }
}

// The escapes once turned into lone bytes: saved as they were, the next open took the whole file
// for CP1251 and every Cyrillic text became other letters.
TEST(YamlBadInput, EscapesSurviveSaveAndOpenWithCyrillicIntact) {
  test::TempDir dir;
  const auto path = dir / "settings.yaml";
  test::write_file(path, "общие:\n  имя: \"Режим\\_зима\\N\"\n  папка: Модели\n");
  const Node first = open_yaml(path);
  save_yaml(path, first);
  EXPECT_TRUE(text::is_valid_utf8(test::read_file(path)));
  const Node second = open_yaml(path);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second.at("общие").at("папка").as_text(), "Модели");
  EXPECT_EQ(second.at("общие").at("имя").as_text(), "Режим\u00A0зима\u0085");
}

}  // namespace
}  // namespace velto::yaml
