/*
 * Checks the paragraph that reports only the greatest violation of each controlled element. Tables
 * are written first, then FillForMaxOnlyBreach runs on the managers loaded from them, and the
 * section is compared as text lines. The options decide whether an element is divided by
 * temperature, by situation or both, and whether elements violated alike share one block. A
 * hand-made set of three nodes makes the grouping visible, and the last case follows the request
 * for drawings.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/filler.h"

#include <gtest/gtest.h>

#include "../narrative_fixture.h"
#include "../paragraph_dump.h"

namespace velto::notes {
namespace {

using Lines = std::vector<std::string>;
using test::i;
using test::none;
using test::r;
using test::t;

// Expected ahead of the first element heading wherever there is something to report; the "[i]"
// mark is part of the dumped line.
const std::string kOpening =
    "[i] Для следующих элементов сети выявлены отклонения параметров электроэнергетических режимов от допустимых "
    "значений.";

class MaxOnly : public test::NarrativeDb {
 protected:
  // The section is taken by value, so a caller may pass one that already has paragraphs and its
  // own copy stays as it was. Drawings are created only if the test supplies a callback.
  Lines fill(const std::string& type_srs, FillForMaxOnlyBreachOptions options = {}, SectionBase section = {}) {
    if (!options.ensure_drawings) options.create_drawings = false;
    const auto [info, breaches] = managers_of(type_srs);
    FillForMaxOnlyBreach(info, breaches, std::move(options)).fill_paragraph(section, type_srs);
    return test::dump(section);
  }

  // Two models at -25 °C and 5 °C; outages of Л1 and Л2. Nodes 10 and 11 are violated alike in every
  // regime and situation with their maxima in one situation; node 12's maximum lies in another.
  static void write_twin_nodes() {
    ModelsDB::add_df(DataTable::from_rows({"rm_id", "Код модели", "Наименование режима", "Темп.(°C)"},
                                          {{i(1), t("1"), t("Зимний максимум"), t("-25")},
                                           {i(2), t("2"), t("Летний максимум"), t("5")}}));
    CombinationsDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "Тип СРС", "Наименование СРС"},
        {{i(1), i(1), t("О"), t("Отключение Л1")}, {i(1), i(2), t("О"), t("Отключение Л2.")},
         {i(2), i(1), t("О"), t("Отключение Л1")}}));
    // The number "2.1.1." is stored with a final dot, which the text leaves out when citing it but
    // a drawing request keeps.
    ActionsDB::add_df(DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС", "last_action"},
                                           {{i(1), i(1), i(1), t("1.1.1"), i(1)},
                                            {i(1), i(2), i(1), t("1.2.1"), i(1)},
                                            {i(2), i(1), i(1), t("2.1.1."), i(1)}}));
    // The limits are fixed at 110 and 121 kV, so dividing by 1.1 and 1.21 gives the loading in
    // percent: 125 kV is 113.6 % and 103.3 %.
    const auto row = [](std::int64_t rm, std::int64_t comb, double u, const char* key) {
      return std::vector<Value>{i(rm), i(comb), i(1), r(u), r(110), r(121), r(u / 1.1), r(u / 1.21), t(key),
                                t((std::string("ПС ") + key).c_str())};
    };
    // Nodes 10 and 11 peak at 127 and 128 kV in situation 2.1.1. Node 12 is violated in the same
    // three situations but peaks at 129 kV in 1.2.1, which is what keeps it out of their group.
    HighVoltagesDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "vras", "umax", "umax_av", "otv_max", "otv_max_av", "s_key",
         "Контролируемые элементы"},
        {row(1, 1, 125, "10"), row(1, 1, 126, "11"), row(1, 2, 124, "10"), row(1, 2, 123, "11"),
         row(2, 1, 127, "10"), row(2, 1, 128, "11"), row(1, 1, 124, "12"), row(2, 1, 122, "12"),
         row(1, 2, 129, "12")}));
    TableNumDrawingsDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "Код модели", "Номер рисунка", "Источник"},
        {{i(2), i(1), i(1), t("2"), t("К.7"), t("")}}));
  }
};

TEST_F(MaxOnly, OutagesPerTemperatureWithHeadingsOnlyForElementsUnderTwoLabels) {
  write_sample();
  FillForMaxOnlyBreachOptions options;
  options.split_by_temperature = true;
  // Only the first line is violated under two labels, -25 and "н/д", so it alone gets temperature
  // headings. With two regimes, the regimes are listed and the maximum sentence names its regime.
  // With a single regime, the first sentence carries it and the maximum sentence does not repeat
  // it.
  EXPECT_EQ(fill("О", options), (Lines{
      kOpening,
      "[h3 nonum indent] ВЛ 220 кВ В - Г",
      "[i] Температурное условие -25 °C.",
      "Недопустимая токовая загрузка выявлена при Отключение ВЛ 220 кВ А - Б.",
      "В следующих РМ:",
      "- зимний максимум нагрузки 2030 г;",
      "- зимний минимум нагрузки 2030 г.",
      "Максимальная загрузка выявлена в зимний максимум нагрузки 2030 г и составляет 117 % (700 А) от АДТН = 600 А "
      "(номер СРС 251.2.1, рисунок К.3.1).",
      "[i] Температурное условие н/д °C.",
      "Недопустимая токовая загрузка выявлена при Отключение ВЛ 220 кВ А - Б в паводок 2030 г.",
      "Максимальная загрузка составляет 110 % (660 А) от АДТН = 600 А (номер СРС 255.3.1).",
      "[h3 nonum indent] ПС 17",
      "Недопустимое снижение напряжения выявлено при Отключение ВЛ 220 кВ А - Б в зимний максимум нагрузки 2030 г.",
      "Максимальное снижение составляет 93 кВ при АДН 95 кВ (номер СРС 251.2.2).",
      "[h3 nonum indent] АТ-3 ПС Д",
      "Недопустимая загрузка по мощности выявлена при Отключение ВЛ 220 кВ А - Б в летний максимум нагрузки 2030 г.",
      "Максимальная загрузка составляет 108 % (260 МВА) от Sадн = 240 МВА (номер СРС 253.2.1).",
      "[h3 nonum indent] Сечение 1",
      "Недопустимое превышение допустимой загрузки сечения выявлено при Отключение ВЛ 110 кВ Г - Д в летний минимум "
      "нагрузки 2030 г.",
      "Максимальное превышение составляет 1250 МВт при МДП 1100 МВт (номер СРС 254.5.1).",
  }));
}

TEST_F(MaxOnly, NormalSchemeListsTheRegimesAndDoubleRepairsNeverShowATemperatureHeading) {
  write_sample();
  const Lines normal = fill("НР");
  ASSERT_GE(normal.size(), 7u);
  EXPECT_EQ(normal[1], "[h3 nonum indent] ПС 17");
  EXPECT_EQ(normal[3], "Максимальное снижение составляет 98 кВ при МДН 100 кВ, АДН 95 кВ (номер СРС 253.1.1).");
  EXPECT_EQ(normal[5], "Недопустимая токовая загрузка выявлена в следующих РМ:");
  EXPECT_EQ(normal[8], "Максимальная загрузка в зимний максимум нагрузки 2030 г составляет 130 % (520 А) от ДДТН = "
                       "400 А, 104 % от АДТН = 500 А (номер СРС 251.1.1, рисунок К.1.1).");

  FillForMaxOnlyBreachOptions options;
  options.split_by_temperature = true;
  const Lines double_repairs = fill("РР", options);
  // Without this check an empty text would pass the loop below without testing anything.
  ASSERT_FALSE(double_repairs.empty());
  for (const auto& line : double_repairs) EXPECT_EQ(line.find("Температурное условие"), std::string::npos) << line;
}

TEST_F(MaxOnly, SituationHeadingsOnlyWhereAnElementHasTwoAndThenTheListingLeavesTheSituationOut) {
  write_twin_nodes();
  FillForMaxOnlyBreachOptions options;
  options.split_by_srs = true;
  const Lines lines = fill("О", options);
  // Takes the block of node 10 without the opening line, and stops before the maximum sentence of
  // its second situation.
  const Lines node_10(lines.begin() + 1, lines.begin() + 9);
  // Situation Л1 occurs in both regimes and Л2 only in the winter one, hence a list under the
  // first heading and one sentence under the second. The heading already names the situation, so
  // the sentences do not.
  EXPECT_EQ(node_10, (Lines{
      "[h3 nonum indent] ПС 10",
      "[i] Отключение Л1.",
      "Недопустимое превышение напряжения выявлено в следующих РМ:",
      "- зимний максимум;",
      "- летний максимум.",
      "Максимальное превышение выявлено в летний максимум и составляет 127 кВ при допустимом в течениие 20 минут "
      "121 кВ (номер СРС 2.1.1, рисунок К.7).",
      "[i] Отключение Л2.",
      "Недопустимое превышение напряжения выявлено в зимний максимум.",
  }));
}

TEST_F(MaxOnly, AlikeElementsShareOneHeadingAndListingAndTheOtherStandsAfterThem) {
  write_twin_nodes();
  FillForMaxOnlyBreachOptions options;
  options.group_controlled_elements = true;
  const Lines lines = fill("О", options);
  ASSERT_GE(lines.size(), 9u);
  // With no split, situations are listed under each regime. The shared maximum sentence holds the
  // number and drawing once, which is possible only because both nodes peak in the same situation.
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 9), (Lines{
      kOpening,
      "[h3 nonum indent] ПС 10, ПС 11",
      "Недопустимое превышение напряжения выявлено в следующих СРС.",
      "Зимний максимум:",
      "- Отключение Л1;",
      "- Отключение Л2.",
      "Летний максимум:",
      "- Отключение Л1.",
      "Максимальное превышение выявлено в летний максимум при Отключение Л1 и составляет (номер СРС 2.1.1, рисунок "
      "К.7):",
  }));
  // The items carry just the name and value of each node, since the situation is cited in the
  // sentence above them.
  EXPECT_EQ(lines[9].rfind("- ПС 10 127 кВ", 0), 0u) << lines[9];
  EXPECT_EQ(lines[10].rfind("- ПС 11 128 кВ", 0), 0u) << lines[10];
  EXPECT_EQ(lines[10].back(), '.');
  EXPECT_EQ(lines[11], "[h3 nonum indent] ПС 12");
}

TEST_F(MaxOnly, GroupedByTemperatureAndSituationTheSubGroupsHoldTheirOwnMaxima) {
  write_twin_nodes();
  FillForMaxOnlyBreachOptions options;
  options.split_by_temperature = true;
  options.split_by_srs = true;
  options.group_controlled_elements = true;
  const std::string limit = " кВ при допустимом в течениие 20 минут 121 кВ";
  const Lines lines = fill("О", options);
  // Maxima are taken anew in each sub-group, so node 10 shows 125, 124 and 127 kV in turn. At 5 °C
  // there is one situation only, so it gets no heading and is named in the sentence instead.
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 19), (Lines{
      kOpening,
      "[h3 nonum indent] ПС 10, ПС 11",
      "[i] Температурное условие -25 °C.",
      "[i] Отключение Л1.",
      "Недопустимое превышение напряжения выявлено в зимний максимум.",
      "Максимальное превышение составляет (номер СРС 1.1.1):",
      "- ПС 10 125" + limit + ";",
      "- ПС 11 126" + limit + ".",
      "[i] Отключение Л2.",
      "Недопустимое превышение напряжения выявлено в зимний максимум.",
      "Максимальное превышение составляет (номер СРС 1.2.1):",
      "- ПС 10 124" + limit + ";",
      "- ПС 11 123" + limit + ".",
      "[i] Температурное условие 5 °C.",
      "Недопустимое превышение напряжения выявлено при Отключение Л1 в летний максимум.",
      "Максимальное превышение составляет (номер СРС 2.1.1, рисунок К.7):",
      "- ПС 10 127" + limit + ";",
      "- ПС 11 128" + limit + ".",
      "[h3 nonum indent] ПС 12",
  }));
  // Eighteen lines belong to the opening and the pair. Node 12 adds its heading and ten more:
  // seven for -25 °C with two situations and three for 5 °C.
  EXPECT_EQ(lines.size(), 29u);
}

TEST_F(MaxOnly, TheDrawingsOfTheMaximaAreAskedForAndNothingIsWrittenWithoutViolations) {
  write_twin_nodes();
  std::vector<SituationDrawingsRequest> requests;
  FillForMaxOnlyBreachOptions options;
  // The request is recorded before the throw, so it can be inspected even though the creation
  // fails.
  options.ensure_drawings = [&](const SituationDrawingsRequest& request) {
    requests.push_back(request);
    throw std::runtime_error("no engine");  // swallowed: the text is written with what exists
  };
  SectionBase section;
  section.add_paragraph(Node("Режимы, которые не моделируются."));
  const Lines lines = fill("О", options, section);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].source, "ПЗ");
  std::vector<std::string> codes;
  for (std::size_t n = 0; n < requests[0].rows.row_count(); ++n) codes.push_back(as_text(requests[0].rows.at(n, 0)));
  // Only situations that hold a maximum are requested: 1.2.1 for node 12 and 2.1.1 once for nodes
  // 10 and 11. Situation 1.1.1 is violated too but has no maximum, so it is absent.
  EXPECT_EQ(codes, (std::vector<std::string>{"1.2.1", "2.1.1."}));
  // A blank paragraph separates the new text from what the section already held, which moves the
  // opening to the third line.
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], kOpening);

  // The tables hold outages only, so a repair type finds no violations and even the opening
  // sentence is left out.
  EXPECT_TRUE(fill("Р").empty());
}

}  // namespace
}  // namespace velto::notes
