/*
 * Checks the paragraphs written for the violations of one situation, and the key order they are
 * listed in. The tests build violations by hand, collect them by action in a BreachCollection and
 * let BreachParagraphBuilder write into a section, whose dump is compared line by line. No
 * database is needed: names and codes come from an info manager filled in SetUp, figure numbers
 * from a small cache. The builder output also depends on a global user setting, which the fixture
 * saves and restores.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/paragraph_builder.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"
#include "domain/explanatory_notes/notes/ur_fill/breach_formatters.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "infrastructure/config/user/user_settings.h"
#include "paragraph_dump.h"

namespace velto::notes {
namespace {

using manager_info_calculate::ManagerAllInfo;
using Lines = std::vector<std::string>;

// The limit is fixed at 400 A and the percentage is passed in, so callers must keep them in step:
// 520 A goes with 130. The emergency limit is left unset, and the expected sentences name ДДТН
// alone.
std::shared_ptr<const BaseBreachMeta> current(const char* name, double i_max, double i_zag) {
  auto r = std::make_shared<HighIMeta>();
  r->calc_name_control = name;
  r->i_max = i_max;
  r->i_zag = i_zag;
  r->i_dop_r = 400;
  return r;
}

// The limit is fixed at 100 kV, which the text shows as "при МДН 100 кВ".
std::shared_ptr<const BaseBreachMeta> voltage(const char* name, double vras) {
  auto r = std::make_shared<LowUMeta>();
  r->calc_name_control = name;
  r->vras = vras;
  r->umin = 100;
  return r;
}

// The metadata is incomplete on purpose: model 3 has no name, just three actions have codes, one
// code has a figure, and only model 1 has a name for situation 5. The tests reach the fallback
// texts through these gaps.
class ParagraphBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    register_breach_formatters();
    // The setting is global, and one test switches it off midway, so TearDown has to restore it.
    saved_ = USER.calc.show_number_srs;
    USER.calc.show_number_srs = true;
    model(1, "Зимний максимум нагрузки 2030 г.");
    model(2, "Летний минимум нагрузки 2030 г");
    model(3, std::nullopt);
    action(1, 5, 1, "251.5.1");
    action(1, 5, 2, "251.5.2");
    action(2, 5, 1, "252.5.1");
    CombinationMeta comb;
    // The stops at both ends must vanish in the heading.
    comb.name_srs = ".Отключение ВЛ 220 кВ А - Б.";
    info.add_combination_meta(1, 5, std::make_shared<const CombinationMeta>(comb));
  }
  void TearDown() override { USER.calc.show_number_srs = saved_; }

  void model(std::int64_t rm_id, std::optional<std::string> name) {
    ModelMeta meta;
    meta.name_model = std::move(name);
    info.add_model_meta(rm_id, std::make_shared<const ModelMeta>(meta));
  }
  void action(std::int64_t rm, std::int64_t comb, std::int64_t act, const char* code) {
    info.add_action_meta(rm, comb, act, std::make_shared<const ActionMeta>(ActionMeta{code, false, {}}));
  }

  ManagerAllInfo info;
  // Maps a situation number to its figure number. 251.5.2 is absent, so its title shows the number
  // without a figure.
  DrawingCache cache = {{"251.5.1", "К.1.1"}};
  SectionBase section;
  bool saved_ = true;
};

// An action with a single violation becomes one sentence, not a title with a list. The model name
// loses its capital and its final stop inside the sentence.
TEST_F(ParagraphBuilder, OneViolationIsOneSentence) {
  BreachCollection bc(1, 5);
  bc.add_breach(1, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 520, 130));
  BreachParagraphBuilder(info, cache).build_regime_section(section, bc, "Р");
  EXPECT_EQ(test::dump(section),
            (Lines{"В зимний максимум нагрузки 2030 г (номер СРС 251.5.1, рисунок К.1.1) загрузка ВЛ 1 составляет "
                   "130 % (520 А) от ДДТН = 400 А."}));
}

TEST_F(ParagraphBuilder, SeveralViolationsAreListedByKindThenNaturalKey) {
  BreachCollection bc(1, 5);
  // Added out of order and LOW_U first: the text follows the kind order and the natural key order.
  bc.add_breach(2, KeysBreach::LOW_U, "7", voltage("ПС 7", 95));
  // The key doubles as the element name, so the order of the keys can be read from the text. As
  // plain strings АТ-10 would come before АТ-2.
  for (const char* key : {"АТ-10", "АТ-2", "АТ-1"}) bc.add_breach(2, KeysBreach::HIGH_I, key, current(key, 500, 125));
  // Action 1 is added after action 2 but is expected first, so the paragraphs follow the action
  // number and not the order of insertion.
  bc.add_breach(1, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 520, 130));
  bc.add_breach(1, KeysBreach::HIGH_I, "3,4", current("ВЛ 2", 480, 120));
  BreachParagraphBuilder(info, cache).build_regime_section(section, bc, "Р");
  EXPECT_EQ(test::dump(section), (Lines{
      "Зимний максимум нагрузки 2030 г (номер СРС 251.5.1, рисунок К.1.1):",
      "- загрузка ВЛ 1 составляет 130 % (520 А) от ДДТН = 400 А;",
      "- загрузка ВЛ 2 составляет 120 % (480 А) от ДДТН = 400 А.",
      "Зимний максимум нагрузки 2030 г (номер СРС 251.5.2):",
      "- загрузка АТ-1 составляет 125 % (500 А) от ДДТН = 400 А;",
      "- загрузка АТ-2 составляет 125 % (500 А) от ДДТН = 400 А;",
      "- загрузка АТ-10 составляет 125 % (500 А) от ДДТН = 400 А;",  // one list: "." only at its end
      "- напряжение ПС 7 составляет 95 кВ при МДН 100 кВ.",
  }));
}

// The rows are added in a mixed order and expected as current, power, high voltage, low voltage,
// section. Each element name is a distinct word that serves as a marker for its kind.
TEST_F(ParagraphBuilder, KindsFollowTheNoteOrder) {
  BreachCollection bc(1, 5);
  auto section_row = std::make_shared<HighSectionMeta>();
  section_row->calc_name_control = "сечение";
  section_row->psech = 1200;
  section_row->pmax = 1000;
  auto high_u = std::make_shared<HighUMeta>();
  high_u->calc_name_control = "шины высокие";
  high_u->vras = 126;
  auto power = std::make_shared<HighSMeta>();
  power->calc_name_control = "трансформатор";
  power->s = 260;
  bc.add_breach(1, KeysBreach::HIGH_SECTION, "С1", section_row);
  bc.add_breach(1, KeysBreach::LOW_U, "7", voltage("шины низкие", 95));
  bc.add_breach(1, KeysBreach::HIGH_U, "8", high_u);
  bc.add_breach(1, KeysBreach::HIGH_S, "АТ-3", power);
  bc.add_breach(1, KeysBreach::HIGH_I, "1,2", current("линия", 520, 130));
  BreachParagraphBuilder(info, cache).build_regime_section(section, bc, "Р");
  const Lines lines = test::dump(section);
  ASSERT_EQ(lines.size(), 6u);
  const char* order[] = {"линия", "трансформатор", "шины высокие", "шины низкие", "сечение"};
  for (std::size_t n = 0; n < 5; ++n) {
    EXPECT_NE(lines[n + 1].find(order[n]), std::string::npos) << lines[n + 1];
    // One list across the kinds: ";" after every item but the last, which ends with a full stop.
    EXPECT_EQ(lines[n + 1].back(), n + 1 < 5 ? ';' : '.') << lines[n + 1];
  }
}

// Four collections go into the same section, and the expected lines follow the order of the calls.
TEST_F(ParagraphBuilder, TitlesFallBackWithoutNameOrCode) {
  // Model 3 has no name and its action no code, so the action number is all that is left for the
  // title: "действие 1".
  BreachCollection nameless(3, 5);
  nameless.add_breach(1, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 520, 130));
  BreachParagraphBuilder(info, cache).build_regime_section(section, nameless, "Р");
  BreachCollection no_code(2, 5);
  // Model 2 has a name but no action 4, so the title has no bracket. Two violations are used to
  // cover the list form as well.
  no_code.add_breach(4, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 520, 130));
  no_code.add_breach(4, KeysBreach::HIGH_I, "1,3", current("ВЛ 3", 520, 130));
  BreachParagraphBuilder(info, cache).build_regime_section(section, no_code, "Р");
  // A code of blanks must be treated like a missing one, not printed as an empty number.
  action(2, 6, 1, "  ");
  BreachCollection blank_code(2, 6);
  blank_code.add_breach(1, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 520, 130));
  BreachParagraphBuilder(info, cache).build_regime_section(section, blank_code, "Р");
  // Here the code 252.5.1 does exist, and it is the setting that keeps it out of the title.
  USER.calc.show_number_srs = false;
  BreachCollection without_number(2, 5);
  without_number.add_breach(1, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 520, 130));
  BreachParagraphBuilder(info, cache).build_regime_section(section, without_number, "Р");
  EXPECT_EQ(test::dump(section), (Lines{
      "В действие 1 загрузка ВЛ 1 составляет 130 % (520 А) от ДДТН = 400 А.",
      "Летний минимум нагрузки 2030 г:",
      "- загрузка ВЛ 1 составляет 130 % (520 А) от ДДТН = 400 А;",
      "- загрузка ВЛ 3 составляет 130 % (520 А) от ДДТН = 400 А.",
      "В летний минимум нагрузки 2030 г загрузка ВЛ 1 составляет 130 % (520 А) от ДДТН = 400 А.",
      "В летний минимум нагрузки 2030 г загрузка ВЛ 1 составляет 130 % (520 А) от ДДТН = 400 А.",
  }));
}

// Three calls leave a single heading. The normal scheme "НР" gets none even though situation (1,
// 5) has a name, and (2, 5) gets none because no name is stored for it.
TEST_F(ParagraphBuilder, SituationHeadingOnlyOutsideTheNormalScheme) {
  BreachCollection bc(1, 5), unnamed(2, 5);
  const BreachParagraphBuilder builder(info, cache);
  builder.build_srs_header(section, bc, "НР");
  builder.build_srs_header(section, unnamed, "О");
  builder.build_srs_header(section, bc, "РО");
  EXPECT_EQ(test::dump(section), (Lines{"[h3 nonum indent] Отключение ВЛ 220 кВ А - Б"}));
}

// Three models form one group, but the details come from the dominant one: its 130 % and 132 %
// appear, the 125 % of the other two does not. Each dominant action gets a title and a list here,
// even action 1 with its single violation, unlike in build_regime_section.
TEST_F(ParagraphBuilder, MergedGroupListsItsModelsThenTheDominantActions) {
  BreachCollection dominant(1, 5), other(2, 5), nameless(3, 5);
  dominant.add_breach(1, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 520, 130));
  dominant.add_breach(2, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 530, 132));
  dominant.add_breach(2, KeysBreach::LOW_U, "7", voltage("ПС 7", 95));
  other.add_breach(1, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 500, 125));
  nameless.add_breach(1, KeysBreach::HIGH_I, "1,2", current("ВЛ 1", 500, 125));
  const BreachParagraphBuilder builder(info, cache);
  // The dominant collection is passed twice, as a member of the group and as the source of the
  // details. The models are not listed in the order passed, and the nameless one appears as "РМ
  // 3".
  builder.build_merged_regime_section(section, {&other, &dominant, &nameless}, dominant, "Р", "-25");
  const Lines tail = {
      "- РМ 3;",
      "- зимний максимум нагрузки 2030 г;",
      "- летний минимум нагрузки 2030 г.",
      "Максимальное отклонение от допустимых значений выявлено в зимний максимум нагрузки 2030 г (номер СРС 251.5.1, "
      "рисунок К.1.1):",
      "- загрузка ВЛ 1 составляет 130 % (520 А) от ДДТН = 400 А.",
      "Максимальное отклонение от допустимых значений выявлено в зимний максимум нагрузки 2030 г (номер СРС 251.5.2"
      "):",
      "- загрузка ВЛ 1 составляет 132 % (530 А) от ДДТН = 400 А;",
      "- напряжение ПС 7 составляет 95 кВ при МДН 100 кВ.",
  };
  Lines expected = {"Нарушения параметров электроэнергетического режима при температурных условиях -25 °C выявлено в "
                    "следующих РМ:"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(test::dump(section), expected);

  // No temperature clause for "н/д", a blank temperature, none, or the repair types РР and РРО.
  const std::vector<std::pair<std::optional<std::string>, std::string>> without = {
      {"н/д", "О"}, {" ", "О"}, {std::nullopt, "О"}, {"-25", "РР"}, {"-25", "РРО"}};
  for (const auto& [temperature, type_srs] : without) {
    // A fresh section for each variant keeps the sentence under test at the front. The rest of the
    // text does not depend on the temperature and was compared above.
    SectionBase plain;
    builder.build_merged_regime_section(plain, {&other, &dominant}, dominant, type_srs, temperature);
    EXPECT_EQ(test::dump(plain).front(), "Нарушения параметров электроэнергетического режима выявлено в следующих РМ:")
        << type_srs;
  }
}

// Digit runs compare by value, so "15,20" comes before "15,100", and letter case is ignored, so
// "ат-2" falls between "АТ-1" and "АТ-10".
TEST(NaturalKeyOrder, DigitRunsCompareAsNumbers) {
  std::vector<std::string> keys = {"АТ-10", "ат-2", "АТ-1", "15,100", "15,20", "Т",
                                   "1",     "01",   "10",   "а1б",    "а1а",   "а01б"};
  // std::sort requires a strict weak ordering and does not keep the order of equal elements, so
  // "01" and "1" need a tie-break for the result to be fixed.
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return natural_key_less(a, b); });
  // Leading zeros count only when all else is equal: "а1а" comes before "а01б" because а is less
  // than б, and then "а01б" comes before "а1б".
  EXPECT_EQ(keys, (std::vector<std::string>{"01", "1", "10", "15,20", "15,100", "а1а", "а01б", "а1б", "АТ-1", "ат-2",
                                            "АТ-10", "Т"}));
  // A total order: never both ways, and equal keys are equal.
  for (const auto& a : keys)
    for (const auto& b : keys) EXPECT_FALSE(natural_key_less(a, b) && natural_key_less(b, a)) << a << " " << b;
  EXPECT_FALSE(natural_key_less("АТ-1", "АТ-1"));
  // A key that is the beginning of another one comes first.
  EXPECT_TRUE(natural_key_less("АТ", "АТ-1"));
}

}  // namespace
}  // namespace velto::notes
