// Regime-balance conditions, temperature kinds, regime codes and the note lines built from them.

#include <gtest/gtest.h>

#include <functional>

#include "core/error/error.h"
#include "domain/services/mu_ur/mu.h"
#include "support/error_of.h"

namespace velto {
namespace {

using I = std::int64_t;

using velto::test::error_of;

// Season and load level together select one condition. The flood pair is numbered the other way
// round from winter and summer: minimum is 5 and maximum 6.
TEST(RegimeBalance, ConditionsBySeasonAndLoadLevel) {
  struct Case {
    SeasonRM season;
    MaxMinRM max_min;
    RBU rbu;
    int code;
  };
  for (const Case& c : {Case{SeasonRM::WINTER, MaxMinRM::MAXIMUM, RBU::winter_maximum, 1},
                        Case{SeasonRM::WINTER, MaxMinRM::MINIMUM, RBU::winter_minimum, 2},
                        Case{SeasonRM::SUMMER, MaxMinRM::MAXIMUM, RBU::summer_maximum, 3},
                        Case{SeasonRM::SUMMER, MaxMinRM::MINIMUM, RBU::summer_minimum, 4},
                        Case{SeasonRM::FLOOD, MaxMinRM::MINIMUM, RBU::flood_minimum, 5},
                        Case{SeasonRM::FLOOD, MaxMinRM::MAXIMUM, RBU::flood_maximum, 6}}) {
    const RBU found = MU.get_rbu_by_season_and_maxmin(c.season, c.max_min);
    EXPECT_EQ(found, c.rbu);
    EXPECT_EQ(enum_value(found).code, c.code);
  }
  EXPECT_EQ(MUContainer::ALL_RBU.size(), 6u);
  EXPECT_EQ(MUContainer::ALL_TEMPERATURE_TYPES.back(), TemperatureType::FLOOD);
}

TEST(RegimeBalance, BindingsOfCodes) {
  // The number and the enum member must lead to the same stored entry, hence the comparison of
  // addresses. These codes are numbered apart from the balance conditions: 3 is a winter maximum
  // here, while condition 3 is the summer maximum.
  const RbuTemperature& by_number = MU.get_rbu_temperature_by_code(3);
  const RbuTemperature& by_member = MU.get_rbu_temperature_by_code(CodeRBU::WINTER_MAXIMUM_LOAD_MU);
  EXPECT_EQ(&by_number, &by_member);
  EXPECT_EQ(by_number.rbu, RBU::winter_maximum);
  EXPECT_EQ(by_number.temperature_type, TemperatureType::MU);
  EXPECT_EQ(by_number.note_label, "Макс зима МУ");
  EXPECT_EQ(get_rbu_temperature_by_code(Value{I{9}}).rbu, RBU::flood_minimum);

  // Zero is a member of the enum that has no binding, while 10 is no member at all, so the two
  // fail with different messages.
  EXPECT_EQ(error_of<ValueError>([] { get_rbu_temperature_by_code(0); }),
            "Для CodeRBU=<CodeRBU.NOT_DEFINED: 0> не определена связка РБУ и температуры");
  EXPECT_EQ(error_of<ValueError>([] { get_rbu_temperature_by_code(10); }), "Некорректный числовой код CodeRBU=10");
  // Text is refused in this lookup, although the note builder below accepts "7".
  EXPECT_EQ(error_of<TypeError>([] { get_rbu_temperature_by_code(Value{std::string("3")}); }),
            "Ожидалось значение CodeRBU или int, получено str");
}

TEST(RegimeBalance, NoteLines) {
  EXPECT_TRUE(build_rbu_temperature_descriptions({}).empty());
  // One line comes out for each pair, in the order given and not by code. Codes may be integers or
  // digits in text.
  const auto lines = build_rbu_temperature_descriptions(
      {{Value{I{1}}, -31.0}, {Value{I{5}}, 30.4}, {Value{std::string("7")}, 2.5}, {Value{I{8}}, 3.5},
       {Value{I{9}}, -0.4}, {Value{I{2}}, 0.5}});
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0],
            "- зимний максимум потребления мощности при ТНВ наиболее холодной пятидневки с обеспеченностью 0,92 "
            "(далее – Макс зима 0,92) величиной -31 °С");
  EXPECT_EQ(lines[1],
            "- летний максимум потребления мощности при ТНВ теплого периода с обеспеченностью 0,98 "
            "(далее – ПЭВТ) величиной 30 °С");
  // Halves round to the even neighbour: 2.5 gives 2, while 3.5 below gives 4 and 0.5 gives 0.
  EXPECT_EQ(lines[2],
            "- летний минимум потребления мощности при среднемесячной ТНВ наиболее теплого летнего месяца "
            "(далее – Мин лето ПСМТ) величиной 2 °С");
  EXPECT_TRUE(lines[3].ends_with("(далее – Макс паводок) величиной 4 °С")) << lines[3];
  // Rounding −0.4 gives a negative zero, and its sign stays in the text.
  EXPECT_TRUE(lines[4].ends_with("(далее – Мин паводок) величиной -0 °С")) << lines[4];
  EXPECT_TRUE(lines[5].ends_with("величиной 0 °С")) << lines[5];
  // The dash after "далее" is an en dash and the "С" of "°С" the Cyrillic Es.
  EXPECT_NE(lines[0].find("\u2013"), std::string::npos);
  EXPECT_TRUE(lines[0].ends_with("\u00b0\u0421"));

  // As in the lookup, zero is a known code, so the complaint is about its missing template and not
  // about the code.
  EXPECT_EQ(error_of<ValueError>([] { build_rbu_temperature_descriptions({{Value{I{0}}, 1.0}}); }),
            "Не задан шаблон описания для CodeRBU=<CodeRBU.NOT_DEFINED: 0>");
  // A bad text code is quoted in the message and a bad number is not, which shows what type was
  // passed.
  EXPECT_EQ(error_of<ValueError>([] { build_rbu_temperature_descriptions({{Value{std::string("x")}, 1.0}}); }),
            "Неизвестный код РБУ: 'x'");
  EXPECT_EQ(error_of<ValueError>([] { build_rbu_temperature_descriptions({{Value{I{12}}, 1.0}}); }),
            "Неизвестный код РБУ: 12");
  // A real reads as a code only when it is a whole number.
  EXPECT_EQ(error_of<ValueError>([] { build_rbu_temperature_descriptions({{Value{3.7}, 1.0}}); }),
            "Неизвестный код РБУ: 3.7");
  // 3.0 is whole and gives the same line as the integer 3, whereas 3.7 above is rejected instead
  // of being cut to 3.
  EXPECT_EQ(build_rbu_temperature_descriptions({{Value{3.0}, 1.0}}),
            build_rbu_temperature_descriptions({{Value{I{3}}, 1.0}}));
}

}  // namespace
}  // namespace velto
