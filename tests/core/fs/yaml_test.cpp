/*
 * Checks how nodes become YAML text and return, and how such text is kept in files. The text tests
 * dump a node, parse the result and compare, so reader and writer must agree on which scalars need
 * quotes. The file tests work in a temporary directory of their own, with one sample task as
 * common data, written in UTF-8 or CP1251 and opened again. Log captures start before the calls
 * they watch, so messages can be checked along with bytes and errors.
 */
#include "core/fs/use_yaml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/fs/file.h"
#include "core/text/encoding.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::yaml {
namespace {

namespace stdfs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Indexing with an absent key creates it, nested mappings included, so the order of these lines is
// the key order that later tests rely on. ROWS mixes an integer, a real, a text, a null and an
// empty sequence.
Node sample_task() {
  Node task = Node::mapping();
  task["version"] = "1.3.3 от 26.06.2026";
  task["name_module"] = "calc";
  task["source"]["SOURCE_TYPE"] = "FOLDER";
  task["source"]["exclusions_enabled"] = false;
  task["panels"]["0 Расчет УР"]["DISABLE_PANEL"] = true;
  task["panels"]["0 Расчет УР"]["ROWS"] = Node::sequence({1, 2.5, "три", Node(), Node::sequence()});
  task["settings"]["general"]["max_processors"] = 0;
  task["settings"]["empty"] = Node::mapping();
  return task;
}

TEST(Yaml, RoundTripKeepsOrderTypesAndCyrillic) {
  Node data = sample_task();
  data["zeta"] = 1;
  data["alpha"] = 2;
  const std::string text = dump_yaml(data);
  EXPECT_NE(text.find("version: 1.3.3 от 26.06.2026\n"), std::string::npos) << text;
  EXPECT_NE(text.find("0 Расчет УР:"), std::string::npos) << text;
  EXPECT_EQ(text.find("\\u"), std::string::npos) << text;
  // The first bracket in the text must belong to an empty pair. Were ROWS written inline, its
  // opening bracket would come earlier and the two positions would differ.
  EXPECT_EQ(text.find('['), text.find("[]")) << "only empty sequences are written inline:\n" << text;
  // zeta was added before alpha, so a writer that sorts keys fails here.
  EXPECT_LT(text.find("zeta"), text.find("alpha"));
  const Node back = parse_yaml(text);
  EXPECT_EQ(back, data) << text;
  EXPECT_EQ(back.keys(), (std::vector<std::string>{"version", "name_module", "source", "panels", "settings", "zeta",
                                                   "alpha"}));
  EXPECT_EQ(dump_yaml(Node::mapping({{"a", Node::mapping({{"b", 1}})}})), "a:\n  b: 1\n");
  // Empty collections stay on their key's line.
  EXPECT_EQ(dump_yaml(Node::mapping({{"m", Node::mapping()}, {"s", Node::sequence()}, {"l", Node::sequence({Node::sequence()})}})),
            "m: {}\ns: []\nl:\n  - []\n");
}

TEST(Yaml, ScalarsKeepTheirKindOnRoundTrip) {
  // The integer 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through double
  // would return it one lower. The texts that look like numbers, booleans, nulls or YAML syntax
  // must be quoted by the writer, or they would come back as another kind or fail to parse.
  const std::vector<Node> scalars = {
      Node(), true, false, 0, -15, std::int64_t{9007199254740993}, 0.5, 1.0, -0.0, 1e16, 1.5e-5, 100000000.0,
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      "123", "1.5", "1e5", "-7", "0x1F", "017", "yes", "No", "on", "true", "null", "~", "", " ", " lead", "trail ",
      "a: b", "# not a comment", "- not a list", "[x]", "{y}", "многострочный\nтекст", "tab\there", "it's",
      "\"quoted\"", "back\\slash", "2024-03-05", "2024-03-05 14:07:09", "12:30", "@at", "%pct", "&anchor", "*alias",
      "!bang", "|pipe", ">gt", "Ёлка", "=", "?", ":", "-", "C:\\Prog\\help\\test_rm",
  };
  for (const Node& scalar : scalars) {
    const Node data = Node::mapping({{"k", scalar}});
    const std::string text = dump_yaml(data);
    EXPECT_EQ(parse_yaml(text), data) << text;
  }
  // NaN is unequal to itself, so it cannot join the comparison loop above.
  const Node nan_back = parse_yaml(dump_yaml(Node::mapping({{"k", std::numeric_limits<double>::quiet_NaN()}})));
  EXPECT_TRUE(std::isnan(nan_back.at("k").as_double()));
  // Keys that look like other kinds stay texts too.
  const Node keys = Node::mapping({{"1", "a"}, {"yes", "b"}, {"", "c"}, {"Узел 1", "d"}});
  EXPECT_EQ(parse_yaml(dump_yaml(keys)), keys);
}

TEST(Yaml, ReadsFilesOfTheOlderWriter) {
  // These are YAML 1.1 readings: a real needs a dot, so 1e5 stays text while 1.0e+5 is a number. A
  // leading zero means octal, 017 = 1 * 8 + 7 = 15, and a colon separates base-60 digits, 1:30 = 1
  // * 60 + 30 = 90.
  const Node data = parse_yaml(
      "flag: yes\noff_flag: Off\nquoted: '123'\nplain_int: 123\nreal: 1.0e+5\nnot_real: 1e5\noctal: 017\nhex: 0x1F\n"
      "nothing: ~\nempty:\nneg_inf: -.inf\nsexa: 1:30\nlist:\n- a\n- 'b'\ntext: !!str 42\nstamp: 2024-03-05\n");
  EXPECT_TRUE(data.at("flag").as_bool());
  EXPECT_FALSE(data.at("off_flag").as_bool());
  EXPECT_EQ(data.at("quoted").as_text(), "123");
  EXPECT_EQ(data.at("plain_int").as_int(), 123);
  EXPECT_EQ(data.at("real").as_double(), 1e5);
  EXPECT_EQ(data.at("not_real").as_text(), "1e5");
  EXPECT_EQ(data.at("octal").as_int(), 15);
  EXPECT_EQ(data.at("hex").as_int(), 31);
  EXPECT_TRUE(data.at("nothing").is_null());
  EXPECT_TRUE(data.at("empty").is_null());
  EXPECT_EQ(data.at("neg_inf").as_double(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(data.at("sexa").as_int(), 90);
  EXPECT_EQ(data.at("list")[1].as_text(), "b");
  EXPECT_EQ(data.at("text").as_text(), "42");
  EXPECT_EQ(data.at("stamp").as_text(), "2024-03-05");
  EXPECT_TRUE(parse_yaml("").is_null());
  // A leading byte order mark must not become part of the first key. The literal is split because
  // a hex escape would otherwise take the following a as one more digit.
  EXPECT_TRUE(parse_yaml("\xEF\xBB\xBF" "a: 1\n").contains("a"));
}

TEST(Yaml, RefusesObjectTagsAndBadSyntax) {
  EXPECT_THROW(parse_yaml("a: !!python/object:os.system {}\n"), YamlError);
  EXPECT_THROW(parse_yaml("a: !custom x\n"), YamlError);
  EXPECT_THROW(parse_yaml("a: !!int abc\n"), YamlError);
  EXPECT_THROW(parse_yaml("a: [1, 2\n"), YamlError);
  // A sequence used as a key is refused, although YAML syntax permits it.
  EXPECT_THROW(parse_yaml("? [a, b]\n: c\n"), YamlError);
}

TEST(Yaml, NodeAccessErrors) {
  Node data = sample_task();
  EXPECT_THROW(data.at("missing"), KeyError);
  EXPECT_THROW(data.at("version").as_int(), TypeError);
  EXPECT_THROW(data.at("panels")[std::size_t{0}], TypeError);
  EXPECT_THROW(data.at("panels").at("0 Расчет УР").at("ROWS")[9], IndexError);
  // An integer node can also be read as a double, whereas the text above refuses as_int.
  EXPECT_EQ(data.at("settings").at("general").at("max_processors").as_double(), 0.0);
  // Setting an existing key replaces its value in place, so it keeps index 1.
  data.set("name_module", "tkz");
  EXPECT_EQ(data.keys()[1], "name_module");
  // The result of erase tells whether the key was there: zeta is not in the sample, name_module
  // is.
  EXPECT_TRUE(data.erase("zeta") == false && data.erase("name_module"));
  EXPECT_FALSE(data.contains("name_module"));
}

// The test framework builds a new fixture for each test, so files left by one are not seen by
// another.
class YamlFiles : public ::testing::Test {
 protected:
  TempDir dir;
  std::string utf8_text = dump_yaml(sample_task());
};

TEST_F(YamlFiles, SaveAndOpen) {
  // Neither new nor sub exists yet; saving has to create both.
  const stdfs::path file = dir / "new/sub/Задание.calc";
  test::LogCapture log;
  save_yaml(file, sample_task());
  EXPECT_EQ(read_file(file), utf8_text);
  EXPECT_EQ(open_yaml(file), sample_task());
  EXPECT_TRUE(log.contains("Сохранение YAML файла: " + text::path_text(file), "info"));
  EXPECT_TRUE(log.contains("Открытие YAML файла: " + text::path_text(file), "info"));
  EXPECT_TRUE(log.contains("Файл успешно открыт в UTF-8: " + text::path_text(file), "debug"));

  // An empty file is valid and gives a null node, whereas a missing one is an error.
  write_file(dir / "empty.yaml", "");
  EXPECT_TRUE(open_yaml(dir / "empty.yaml").is_null());
  try {
    open_yaml(dir / "missing.yaml");
    FAIL();
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(e.message(), "Файл не найден: " + text::path_text(dir / "missing.yaml"));
  }
}

TEST_F(YamlFiles, OpensCp1251AsItsUtf8Copy) {
  // Cyrillic in CP1251 is single bytes that do not form valid UTF-8 here, which is what triggers
  // the second attempt.
  write_file(dir / "old.calc", text::encode_cp1251(utf8_text));
  write_file(dir / "new.calc", utf8_text);
  test::LogCapture log;
  EXPECT_EQ(open_yaml(dir / "old.calc"), open_yaml(dir / "new.calc"));
  EXPECT_TRUE(log.contains("Ошибка UTF-8, пробуем CP1251: " + text::path_text(dir / "old.calc"), "debug"));
  EXPECT_TRUE(log.contains("Файл открыт в CP1251 (старая кодировка): " + text::path_text(dir / "old.calc")));

  // Both attempts must fail: 0xFF never occurs in UTF-8, and 0x98 has no character in CP1251.
  write_file(dir / "bad.calc", "a: \xFF\x98\n");
  // Handlers are tried in order, so a DecodingError meets its own handler first even if it is also
  // a ValueError.
  try {
    open_yaml(dir / "bad.calc");
    FAIL();
  } catch (const DecodingError&) {
    FAIL() << "a value error, not a decoding error, is expected";
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Не удалось определить кодировку файла " + text::path_text(dir / "bad.calc"));
  }
  EXPECT_TRUE(log.contains("Не удалось открыть файл ни в одной из кодировок: " + text::path_text(dir / "bad.calc"),
                           "error"));
}

TEST_F(YamlFiles, ReloadMergesTopLevelKeys) {
  const stdfs::path file = dir / "settings.yaml";
  // The file does not exist yet, so the new data becomes its whole content.
  reload_yaml(file, Node::mapping({{"b", 1}}));
  EXPECT_EQ(open_yaml(file), Node::mapping({{"b", 1}}));
  save_yaml(file, Node::mapping({{"a", 1}, {"b", Node::mapping({{"x", 1}})}, {"c", 3}}));
  // The merge goes one level deep: b is replaced as a whole, so its x is gone and only y remains,
  // while a and c stay and d is added.
  reload_yaml(file, Node::mapping({{"d", 4}, {"b", Node::mapping({{"y", 2}})}}));
  EXPECT_EQ(open_yaml(file),
            Node::mapping({{"a", 1}, {"b", Node::mapping({{"y", 2}})}, {"c", 3}, {"d", 4}}));
  EXPECT_THROW(reload_yaml(file, Node::sequence({1})), TypeError);
}

TEST_F(YamlFiles, ConvertToUtf8KeepsABackup) {
  const stdfs::path file = dir / "plan.calc";
  // The original bytes are kept to prove that the backup is an exact copy and not text written
  // anew.
  const std::string old_bytes = text::encode_cp1251(utf8_text);
  write_file(file, old_bytes);
  test::LogCapture log;
  convert_yaml_to_utf8(file);
  EXPECT_EQ(read_file(file), utf8_text);
  EXPECT_EQ(read_file(dir / "plan.calc.backup"), old_bytes);
  EXPECT_TRUE(log.contains("Создана резервная копия: " + text::path_text(dir / "plan.calc.backup"), "info"));
  EXPECT_TRUE(log.contains("Файл успешно конвертирован в UTF-8: " + text::path_text(file), "info"));
}

TEST_F(YamlFiles, ConvertRestoresTheFileOnFailure) {
  const stdfs::path file = dir / "broken.calc";
  // The bytes decode as CP1251 but the bracket is never closed, so conversion fails at parsing.
  // Afterwards the file must hold its old bytes and no backup may remain beside it.
  const std::string bad = text::encode_cp1251("ключ: [1, 2\n");
  write_file(file, bad);
  test::LogCapture log;
  EXPECT_THROW(convert_yaml_to_utf8(file), YamlError);
  EXPECT_EQ(read_file(file), bad);
  EXPECT_FALSE(stdfs::exists(dir / "broken.calc.backup"));
  EXPECT_TRUE(log.contains("Ошибка конвертации, файл восстановлен: ", "error"));
  EXPECT_THROW(convert_yaml_to_utf8(dir / "missing.calc"), FileNotFoundError);
}

}  // namespace
}  // namespace velto::yaml
