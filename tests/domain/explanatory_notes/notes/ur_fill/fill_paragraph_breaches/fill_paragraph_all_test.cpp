/*
 * Checks the paragraph that lists all violations of one scheme type, line by line, against a dump
 * of the section. Most cases write sample tables, load the two managers for a type code, run
 * FillForAllBreach and compare headings, citations and list items. They cover merging models of
 * one temperature, asking for drawings before their numbers are cited, and input with nothing to
 * report. A last suite builds the managers in memory to pin down the sort order.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/fill_paragraph_all.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_stats_by_rm.h"
#include "narrative_fixture.h"
#include "paragraph_dump.h"

namespace velto::notes {
namespace {

using Lines = std::vector<std::string>;

class AllViolations : public test::NarrativeDb {
 protected:
  // Loads the managers afresh from the tables, so a test can change tables or settings between two
  // calls. Without an ensure_drawings callback the creation of drawings is switched off; with one,
  // the caller's create_drawings value stands.
  Lines fill(const std::string& type_srs, FillForAllBreachOptions options = {}) {
    if (!options.ensure_drawings) options.create_drawings = false;
    const auto [info, breaches] = managers_of(type_srs);
    SectionBase section;
    FillForAllBreach(info, breaches, std::move(options)).fill_paragraph(section, type_srs);
    return test::dump(section);
  }
};

TEST_F(AllViolations, NormalSchemeHasNoSituationHeadings) {
  write_sample();
  // A model with one violation gets a single sentence, while one with several gets a heading line
  // and a list. Items follow the number inside the name, so АТ-10 comes after АТ-2 and not after
  // АТ-1. Percentages are rounded: 510 / 400 is 127.5 and is written as 128.
  EXPECT_EQ(fill("НР"), (Lines{
      "В зимний максимум нагрузки 2030 г (номер СРС 251.1.1, рисунок К.1.1) загрузка АТ-1 ПС А составляет 130 % "
      "(520 А) от ДДТН = 400 А, 104 % от АДТН = 500 А.",
      "Летний максимум нагрузки 2030 г (номер СРС 253.1.1):",
      "- загрузка АТ-1 ПС Б составляет 126 % (505 А) от ДДТН = 400 А;",
      "- загрузка АТ-2 ПС Б составляет 128 % (510 А) от ДДТН = 400 А;",
      "- загрузка АТ-10 ПС Б составляет 125 % (500 А) от ДДТН = 400 А;",
      "- напряжение ПС 17 составляет 98 кВ при МДН 100 кВ, АДН 95 кВ.",
  }));
}

TEST_F(AllViolations, OutageSituationsByNameWithAMergedGroupPerTemperature) {
  write_sample();
  // Two winter models at -25 °C are merged: both are listed, then only the worse one is cited,
  // with one block for each of its situations 251.2.1 and 251.2.2. The summer maximum and the
  // flood model fall outside that group and keep sentences of their own. Headings go by situation
  // name, so the 110 kV outage precedes the 220 kV one.
  EXPECT_EQ(fill("О"), (Lines{
      "[h3 nonum indent] Отключение ВЛ 110 кВ Г - Д",
      "В летний минимум нагрузки 2030 г (номер СРС 254.5.1) переток мощности в сечении Сечение 1 "
      "1250 МВт при МДП 1100 МВт.",
      "[h3 nonum indent] Отключение ВЛ 220 кВ А - Б",
      "Нарушения параметров электроэнергетического режима при температурных условиях -25 °C выявлено в следующих РМ:",
      "- зимний максимум нагрузки 2030 г;",
      "- зимний минимум нагрузки 2030 г.",
      "Максимальное отклонение от допустимых значений выявлено в зимний максимум нагрузки 2030 г (номер СРС 251.2.1, "
      "рисунок К.3.1):",
      "- загрузка ВЛ 220 кВ В - Г составляет 117 % (700 А) от АДТН = 600 А.",
      "Максимальное отклонение от допустимых значений выявлено в зимний максимум нагрузки 2030 г (номер СРС 251.2.2"
      "):",
      "- загрузка ВЛ 220 кВ В - Г составляет 108 % (650 А) от АДТН = 600 А;",
      "- напряжение ПС 17 составляет 93 кВ при АДН 95 кВ.",
      "В летний максимум нагрузки 2030 г (номер СРС 253.2.1) загрузка АТ-3 ПС Д составляет 108 % (260 МВА) "
      "от Sадн = 240 МВА.",
      "В паводок 2030 г (номер СРС 255.3.1) загрузка ВЛ 220 кВ В - Г составляет 110 % (660 А) от АДТН = "
      "600 А.",
  }));
}

TEST_F(AllViolations, CrossingValuesStayApartAndRepairsOfTwoElementsHaveNoTemperatureClause) {
  write_sample();
  EXPECT_EQ(fill("Р"), (Lines{
      "[h3 nonum indent] Ремонт АТ-1 ПС В",
      "Летний максимум нагрузки 2030 г (номер СРС 253.3.1, рисунок К.4.1):",
      "- загрузка ВЛ 110 кВ 5 составляет 112 % (450 А) от ДДТН = 400 А;",
      "- загрузка ВЛ 110 кВ 7 составляет 105 % (420 А) от ДДТН = 400 А.",
      "Летний минимум нагрузки 2030 г (номер СРС 254.3.1):",
      "- загрузка ВЛ 110 кВ 5 составляет 108 % (430 А) от ДДТН = 400 А;",
      "- загрузка ВЛ 110 кВ 7 составляет 110 % (440 А) от ДДТН = 400 А.",
  }));
  // Here the winter minimum is worse for the only element, 126 % against 122 %, so the models
  // merge and it alone is cited. The introductory sentence names no temperature for a repair of
  // two elements.
  EXPECT_EQ(fill("РР"), (Lines{
      "[h3 nonum indent] Ремонт ВЛ 1, ремонт ВЛ 2",
      "Нарушения параметров электроэнергетического режима выявлено в следующих РМ:",
      "- зимний максимум нагрузки 2030 г;",
      "- зимний минимум нагрузки 2030 г.",
      "Максимальное отклонение от допустимых значений выявлено в зимний минимум нагрузки 2030 г (номер СРС 252.4.1"
      "):",
      "- загрузка ВЛ 110 кВ 9 составляет 126 % (630 А) от ДДТН = 500 А.",
  }));
}

TEST_F(AllViolations, WithoutGroupingEveryModelIsWrittenAlone) {
  write_sample();
  FillForAllBreachOptions options;
  // With grouping off, the same two models that merge by default each get a full sentence,
  // including the milder 122 %.
  options.group_by_temperature = false;
  options.create_drawings = false;
  const Lines lines = fill("РР", options);
  EXPECT_EQ(lines, (Lines{
      "[h3 nonum indent] Ремонт ВЛ 1, ремонт ВЛ 2",
      "В зимний максимум нагрузки 2030 г (номер СРС 251.4.1) загрузка ВЛ 110 кВ 9 составляет 122 % (610 А) "
      "от ДДТН = 500 А.",
      "В зимний минимум нагрузки 2030 г (номер СРС 252.4.1) загрузка ВЛ 110 кВ 9 составляет 126 % (630 А) "
      "от ДДТН = 500 А.",
  }));
}

TEST_F(AllViolations, CitationsWithoutNumbersTableOrSituationNumber) {
  write_sample(false);
  USER.calc.show_number_srs = false;
  const Lines lines = fill("НР");
  // With neither a situation number nor a drawing number to show, the brackets vanish altogether
  // instead of standing empty.
  EXPECT_EQ(lines.front(), "В зимний максимум нагрузки 2030 г загрузка АТ-1 ПС А составляет 130 % (520 А) "
                           "от ДДТН = 400 А, 104 % от АДТН = 500 А.");
  EXPECT_EQ(lines[1], "Летний максимум нагрузки 2030 г:");

  // A numbers table that cannot be read as such gives "_" as well.
  TableNumDrawingsDB::add_df(DataTable::from_rows({"rm_id", "Номер рисунка"}, {{test::i(1), test::t("К.1.1")}}));
  // The table has no comb_id or action_id column, so its row cannot be tied to a situation. The
  // cache stays empty and the text matches the earlier one.
  EXPECT_EQ(read_drawing_numbers(), DrawingCache{});
  EXPECT_EQ(fill("НР").front(), lines.front());
}

TEST_F(AllViolations, DrawingsOfCitedSituationsAreAskedForAndTheirNewNumbersCited) {
  write_sample();
  std::vector<std::string> asked;
  std::string source;
  FillForAllBreachOptions options;
  options.additional_files = {"a.grf"};
  // The callback stands in for the drawing engine: it records what was requested and then stores a
  // new number, as a real run would.
  options.ensure_drawings = [&](const SituationDrawingsRequest& request) {
    for (const auto& row : request.rows) asked.push_back(as_text(row[0]));
    source = request.source;
    EXPECT_FALSE(request.create_reports);
    EXPECT_EQ(request.additional_files, std::vector<std::string>{"a.grf"});
    // The drawing of 253.1.1 is made now; the note must cite its number.
    using test::i, test::t;
    TableNumDrawingsDB::add_df(DataTable::from_rows({"rm_id", "comb_id", "action_id", "Код модели", "Номер рисунка"},
                                                    {{i(3), i(1), i(1), t("253"), t("К.9.1")}}));
  };
  const Lines lines = fill("НР", options);
  // Each situation is asked for once, although 253.1.1 has four violations. 251.1.1 is requested
  // too, even though the sample already holds its drawing number.
  EXPECT_EQ(asked, (std::vector<std::string>{"251.1.1", "253.1.1"}));
  EXPECT_EQ(source, "ПЗ");
  // The new number can appear only if the numbers table is read after the callback returns, so
  // that order must be kept.
  EXPECT_EQ(lines[1], "Летний максимум нагрузки 2030 г (номер СРС 253.1.1, рисунок К.9.1):");

  // A failing creation is swallowed: the text is written with the numbers already stored.
  FillForAllBreachOptions failing;
  failing.ensure_drawings = [](const SituationDrawingsRequest&) { throw RuntimeError("нет модели"); };
  // Six lines are the full normal-scheme text: one sentence, one heading line and four items.
  EXPECT_EQ(fill("НР", failing).size(), 6u);

  // Switched off, nothing is asked for.
  FillForAllBreachOptions off;
  off.create_drawings = false;
  bool called = false;
  off.ensure_drawings = [&](const SituationDrawingsRequest&) { called = true; };
  // Since a callback is set, the fill helper leaves create_drawings alone, and it is the option
  // itself that prevents the call.
  fill("НР", off);
  EXPECT_FALSE(called);
}

TEST_F(AllViolations, NothingIsWrittenWithoutViolationsAndAManagerIsRequired) {
  write_sample();
  EXPECT_TRUE(fill("РРО").empty());
  SectionBase section;
  // An empty info manager with a null breach manager is accepted and writes nothing, whereas a
  // null info manager is refused in the constructor.
  FillForAllBreach(std::make_shared<const manager_info_calculate::ManagerAllInfo>(), nullptr)
      .fill_paragraph(section, "О");
  EXPECT_TRUE(section.paragraphs.empty());
  EXPECT_THROW(FillForAllBreach(nullptr, nullptr), ValueError);
}

TEST_F(AllViolations, StatisticsOfOneElementPerModel) {
  write_sample();
  const auto [info, breaches] = managers_of("О");
  // Counts breaches per model for the element with key "1,2". Model 1 has two and models 2 and 5
  // have one each, hence three models and 2 + 1 + 1 = 4 breaches.
  const auto stats = BreachStatsByModel::compute(BreachCollectionService(*breaches).collect_all_breaches(), "1,2");
  EXPECT_EQ(stats.count_by_rm, (std::map<std::int64_t, std::size_t>{{1, 2}, {2, 1}, {5, 1}}));
  EXPECT_EQ(stats.model_count(), 3u);
  EXPECT_EQ(stats.total(), 4u);
}

}  // namespace
}  // namespace velto::notes

namespace velto::notes {
namespace {

// Situation names that differ only in case sort together in order of first appearance, and a model
// without a regime name comes before the named ones.
TEST(AllViolationsOrder, SituationsByLoweredNameAndNamelessModelsFirst) {
  // A plain TEST has no fixture to prepare the formatters, so they are registered before anything
  // is formatted.
  register_breach_formatters();
  auto info = std::make_shared<manager_info_calculate::ManagerAllInfo>();
  auto breaches = std::make_shared<breach_in_rm::ManagerAllBreathMeta>();
  // Adds one model, one situation and one section violation, 1200 against a limit of 1000. The
  // values are identical in each call, so only names and ids can affect the order of the output.
  const auto add = [&](std::int64_t rm, std::int64_t comb, const char* srs, std::optional<std::string> regime) {
    ModelMeta model;
    model.name_model = std::move(regime);
    info->add_model_meta(rm, std::make_shared<const ModelMeta>(model));
    CombinationMeta combination;
    combination.name_srs = srs;
    info->add_combination_meta(rm, comb, std::make_shared<const CombinationMeta>(combination));
    auto row = std::make_shared<HighSectionMeta>();
    row->psech = 1200;
    row->pmax = 1000;
    row->calc_name_control = "С1";
    breaches->manager_section.add_meta("С1", row, rm, comb, 1);
  };
  // Lowered, "отключение а" and "Отключение А" are equal, so they keep the order of adding but
  // still get separate headings. Both precede "Отключение Б", although that one was added first.
  add(1, 1, "Отключение Б", "Режим 1");
  add(1, 2, "отключение а", "Режим 1");
  add(2, 3, "Отключение А", "Режим 2");
  add(3, 1, "Отключение Б", std::nullopt);
  SectionBase section;
  FillForAllBreach(info, breaches, {.group_by_temperature = false, .create_drawings = false})
      .fill_paragraph(section, "О");
  // Under "Отключение Б" model 3 comes before model 1 because it has no regime name, and its
  // sentence says "действие 1" in place of one. Regime names start in lower case inside a
  // sentence.
  EXPECT_EQ(test::dump(section), (std::vector<std::string>{
      "[h3 nonum indent] отключение а",
      "В режим 1 переток мощности в сечении С1 1200 МВт при МДП 1000 МВт.",
      "[h3 nonum indent] Отключение А",
      "В режим 2 переток мощности в сечении С1 1200 МВт при МДП 1000 МВт.",
      "[h3 nonum indent] Отключение Б",
      "В действие 1 переток мощности в сечении С1 1200 МВт при МДП 1000 МВт.",
      "В режим 1 переток мощности в сечении С1 1200 МВт при МДП 1000 МВт.",
  }));
}

}  // namespace
}  // namespace velto::notes
