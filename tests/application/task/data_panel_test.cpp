/*
 * Checks one panel of a task, which is a key such as "2 Фильтр РМ" plus a mapping of values. The
 * number and type are parsed from the key only when asked for, so a badly formed key can be held
 * and reported later. Values are reached by exact key, by a lower-case attribute name or with a
 * default, and each way of failing has its own error type and text.
 */
#include "application/task/data_panel.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace velto {
namespace {

TEST(DataPanel, NumberAndTypeAreReadFromTheKey) {
  struct Case {
    std::string key;
    std::optional<int> num;  // unset: a format error
    std::string type;
  };
  // A good key is a number, one or more spaces and a name: "12   Сохранить как" gives 12 and
  // "Сохранить как". A number alone, a name alone and a letter before the number are all format
  // errors.
  const Case cases[] = {
      {"2 Изменение РМ (в формате excel)", 2, "Изменение РМ (в формате excel)"},
      {"12   Сохранить как", 12, "Сохранить как"},
      {"Сохранить как", std::nullopt, ""},
      {"3", std::nullopt, ""},
      {"x3 Фильтр РМ", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The constructor does not throw even for the malformed keys; the error comes from the
    // getters.
    const DataPanel panel(c.key, yaml::Node::mapping());
    if (c.num) {
      EXPECT_EQ(panel.get_num(), *c.num);
      EXPECT_EQ(panel.get_type_panel(), c.type);
    } else {
      // The unary plus turns each lambda into a plain function pointer, which gives the two a
      // common type to loop over. Both getters must fail with the same text.
      for (const auto& ask : {+[](const DataPanel& p) { p.get_num(); }, +[](const DataPanel& p) { p.get_type_panel(); }}) {
        try {
          ask(panel);
          ADD_FAILURE() << "no error";
        } catch (const ValueError& e) {
          EXPECT_EQ(std::string(e.what()), "Ошибка формата имени панели " + c.key);
        }
      }
    }
  }
  EXPECT_EQ(DataPanel::get_key(4, "БМ"), "4 БМ");
}

TEST(DataPanel, ValuesFlagsAndTextForm) {
  DataPanel panel("1 Фильтр РМ", yaml::Node::mapping({{"DISABLE_PANEL", true},
                                                       {"SELECTION_PANEL", false},
                                                       {"EXPLANATION_PANEL", "  зима  "},
                                                       {"VALUE", "year=2026"}}));
  EXPECT_TRUE(panel.disable());
  EXPECT_FALSE(panel.selection());
  EXPECT_FALSE(panel.visibility());  // missing
  // The blanks around the stored text are trimmed.
  EXPECT_EQ(panel.explanation(), "зима");
  EXPECT_EQ(panel.to_string(), "1 Фильтр РМ [зима]");
  EXPECT_EQ(panel["VALUE"].as_text(), "year=2026");
  // The attribute form finds the upper-case key VALUE from "value", while its error further down
  // repeats the name as it was asked for.
  EXPECT_EQ(panel.attr("value").as_text(), "year=2026");
  // Unlike the index operator, get does not throw on a missing key: it gives null, or the default
  // if one is passed.
  EXPECT_TRUE(panel.get("NONE").is_null());
  EXPECT_EQ(panel.get("NONE", 5).as_int(), 5);
  try {
    (void)panel["PATH"];
    ADD_FAILURE();
  } catch (const KeyError& e) {
    EXPECT_EQ(std::string(e.what()), "Ключ PATH отсутствует в панели 1 Фильтр РМ");
  }
  try {
    (void)panel.attr("path");
    ADD_FAILURE();
  } catch (const AttributeError& e) {
    EXPECT_EQ(std::string(e.what()), "'DataPanel' объект не имеет атрибута 'path'");
  }
  // An explanation of blanks alone is empty after trimming, so no brackets are added.
  EXPECT_EQ(DataPanel("0 БМ", yaml::Node::mapping({{"EXPLANATION_PANEL", " "}})).to_string(), "0 БМ");
}

}  // namespace
}  // namespace velto
