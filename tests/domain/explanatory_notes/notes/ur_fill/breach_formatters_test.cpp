/*
 * Checks the wording that breach formatters give to stored violation values, and the factory that
 * hands those formatters out. Each case fills a meta object by hand, gets a formatter for its
 * KeysBreach kind and compares the whole phrase. The factory's registrations are shared between
 * calls, so the fixture registers the standard formatters before each test, and one test replaces
 * an entry and puts it back.
 */
#include "domain/explanatory_notes/notes/ur_fill/breach_formatters.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::notes {
namespace {

class BreachFormatters : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setting is global and changes which limits an outage phrase quotes, so the old value is
    // kept for TearDown.
    saved_ = USER.calc.show_ddtn_for_disable_types;
    USER.calc.show_ddtn_for_disable_types = false;
    register_breach_formatters();
  }
  void TearDown() override { USER.calc.show_ddtn_for_disable_types = saved_; }
  bool saved_ = false;
};

TEST_F(BreachFormatters, WorkedExamples) {
  HighIMeta line;
  line.calc_name_control = "ВЛ 110 кВ А – Б";
  // The percentages are stored, not computed from the amperes here: 550 / 500 gives 110, and 550 /
  // 600 gives 91.7, entered as 92.
  line.i_max = 550, line.i_dop_r = 500, line.i_zag = 110, line.i_dop_r_av = 600, line.i_zag_av = 92;
  HighSectionMeta section;
  section.psech = 480, section.pmax = 450;
  LowUMeta node;
  node.calc_name_control = "ПС А 110 кВ";
  node.vras = 98.4, node.umin = 100, node.umin_av = 95;

  struct Case {
    KeysBreach kind;
    std::string key;
    const BaseBreachMeta* meta;
    const char* type;
    const char* line;
    const char* values;
  };
  // Type "О" drops the ДДТН part while the setting is off, which leaves only 92 % of АДТН. The
  // section has no name set, so its key "12" stands in the phrase, and 98.4 kV is written as 98.
  const Case cases[] = {
      {KeysBreach::HIGH_I, "1,2,0", &line, "НР",
       "загрузка ВЛ 110 кВ А – Б составляет 110 % (550 А) от ДДТН = 500 А, 92 % от АДТН = 600 А",
       "110 % (550 А) от ДДТН = 500 А, 92 % от АДТН = 600 А"},
      {KeysBreach::HIGH_I, "1,2,0", &line, "О", "загрузка ВЛ 110 кВ А – Б составляет 92 % (550 А) от АДТН = 600 А",
       "92 % (550 А) от АДТН = 600 А"},
      {KeysBreach::HIGH_SECTION, "12", &section, "НР", "переток мощности в сечении 12 480 МВт при МДП 450 МВт",
       "480 МВт при МДП 450 МВт"},
      {KeysBreach::LOW_U, "15", &node, "НР", "напряжение ПС А 110 кВ составляет 98 кВ при МДН 100 кВ, АДН 95 кВ",
       "98 кВ при МДН 100 кВ, АДН 95 кВ"},
  };
  for (const auto& c : cases) {
    const auto formatter = BreachFormatterFactory::get_formatter(c.kind);
    EXPECT_EQ(formatter->format(c.key, *c.meta, c.type), c.line);
    EXPECT_EQ(formatter->format_value_only(c.key, *c.meta, c.type), c.values);
  }
}

TEST_F(BreachFormatters, PowerUsesTheStoredPermissiblePowersAndAnEmptyNameKeepsTwoBlanks) {
  HighSMeta transformer;
  transformer.s = 66, transformer.s_ddn = 60, transformer.s_zag = 110, transformer.s_adn = 72, transformer.s_zag_av = 92;
  transformer.calc_name_control = "";
  EXPECT_EQ(BreachFormatterFactory::get_formatter(KeysBreach::HIGH_S)->format("7", transformer, "НР"),
            "загрузка  составляет 110 % (66 МВА) от Sддн = 60 МВА, 92 % от Sадн = 72 МВА");
  // A voltage meta passed to the power formatter must raise TypeError rather than yield a phrase
  // with wrong values.
  HighUMeta node;
  EXPECT_THROW(BreachFormatterFactory::get_formatter(KeysBreach::HIGH_S)->format("7", node, "НР"), TypeError);
}

TEST_F(BreachFormatters, TitlesAndTheFormatterOfAKindWithoutValues) {
  EXPECT_EQ(get_breach_title(KeysBreach::LOW_U), "Напряжение");
  EXPECT_EQ(get_breach_title(KeysBreach::HIGH_U), "Напряжение");
  EXPECT_EQ(get_breach_title(KeysBreach::HIGH_I), "Токовая нагрузка");
  NotModeledMeta meta;
  const auto unknown = BreachFormatterFactory::get_formatter(KeysBreach::NOT_MODELED);
  EXPECT_NE(dynamic_cast<UnknownBreachFormatter*>(unknown.get()), nullptr);
  EXPECT_EQ(unknown->format("3.4.1", meta, "НР"), "3.4.1: неизвестный тип нарушения KeysBreach.NOT_MODELED");
  // The first formatter is still alive here, so differing addresses prove that each call builds a
  // new object.
  EXPECT_NE(BreachFormatterFactory::get_formatter(KeysBreach::NOT_MODELED).get(), unknown.get());
}

TEST_F(BreachFormatters, ARegisteredClassServesLaterCalls) {
  BreachFormatterFactory::register_formatter(KeysBreach::HIGH_I,
                                             [] { return std::make_unique<UnknownBreachFormatter>(KeysBreach::HIGH_I); });
  HighIMeta line;
  EXPECT_EQ(BreachFormatterFactory::get_formatter(KeysBreach::HIGH_I)->format_value_only("k", line, "НР"),
            "неизвестный тип нарушения KeysBreach.HIGH_I");
  // Registering again overwrites the replacement, which brings back the current formatter for
  // HIGH_I.
  register_breach_formatters();
  EXPECT_NE(dynamic_cast<CurrentOverloadFormatter*>(BreachFormatterFactory::get_formatter(KeysBreach::HIGH_I).get()),
            nullptr);
}

}  // namespace
}  // namespace velto::notes
