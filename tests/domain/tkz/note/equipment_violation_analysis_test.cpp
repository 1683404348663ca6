// The equipment section's analysis on tables written by hand in the layout of the check workbooks.

#include <gtest/gtest.h>

#include "domain/tkz/note/equipment_violation_analysis.h"

namespace velto::tkz {
namespace {

using Cells = std::vector<std::string>;

// Order matters here: row() fills these eight positions by index, and the check column has to stay
// at index 7, where PassedConnectionsAndYears cuts it out of headers and rows alike.
const Cells kTitles{"Наименование объекта", "Номинальное напряжение, кВ", "Наименование присоединения", "Тип оборудования",
                    "Iоткл., кА", "Iтер. норм, кА", "Iдин., кА", "Превышение номинальных параметров"};
const std::string kBreaking = "Превышение номинального тока отключения";

// Header rows for the given years, four data captions per year.
std::vector<Cells> headers(const Cells& years, const std::string& i3 = "I(3ф), кА", const std::string& i1 = "I(1ф), кА") {
  // All three header rows begin with the eight fixed columns, blank in the year and caption rows,
  // so the first year's data starts at index 8. An empty year list leaves three rows of eight
  // cells and no data columns.
  Cells year_row(kTitles.size()), captions(kTitles.size()), titles = kTitles;
  int n = 1;
  for (const std::string& year : years) {
    // The year stands over the first of its four columns and the other three stay blank, as a
    // merged cell reads. Two years give 8 + 2·4 = 16 cells in every header row.
    year_row.insert(year_row.end(), {year, "", "", ""});
    captions.insert(captions.end(), {i3, i1, "Iтерм.экв., кА", "iуд., кА"});
    // The numbering runs on across the years: 1 to 4 under the first, 5 to 8 under the second.
    for (int k = 0; k < 4; ++k) titles.push_back(std::to_string(n++));
  }
  return {year_row, captions, titles};
}

CaptionedTable bus_table(std::vector<Cells> rows, const Cells& years = {"2025", "2030"}) {
  return {"Таблица Г.1.1 – Проверка выключателей на шинах энергообъектов", {headers(years), std::move(rows)}};
}

// One year by default, against two in bus_table, so a row written for this table normally passes
// four values of its own instead of row()'s default eight.
CaptionedTable connection_table(const std::string& number, std::vector<Cells> rows, const Cells& years = {"2030"}) {
  return {"Таблица " + number + " – Проверка выключателей в присоединениях",
          {headers(years, "I(3ф)макс., кА", "I(1ф)макс., кА"), std::move(rows)}};
}

// The default values cover two years. Their three-phase currents, 25 and 30 kA, both exceed the
// breaking rating of 20 set below, which is why a default bus row is reported for 2025 and 2030.
Cells row(const std::string& object, const std::string& voltage, const std::string& connection, const std::string& type,
          const std::string& check, const Cells& values = {"25", "10", "", "", "30", "12", "", ""}) {
  Cells cells{object, voltage, connection, type, "20", "", "", check};
  cells.insert(cells.end(), values.begin(), values.end());
  return cells;
}

std::vector<std::string> texts(const EquipmentNarrativeResult& result) {
  std::vector<std::string> out;
  for (const auto& p : result.paragraphs) out.push_back(p.text);
  return out;
}

// The bus check fails in 2025 and 2030, the connection check only in 2030, and both the advice and
// the replacement item take the connection's year. Г.1.6 has no rows and adds no year, but its
// number is still cited in the text.
TEST(EquipmentNarrative, TheBreakerOfTheExample) {
  const auto result = build_equipment_narrative(
      {bus_table({row("ПС Южная", "110", "Q1", "ВМТ-110", kBreaking)})}, {"Г.1.1"},
      {connection_table("Г.1.5", {row("ПС Южная", "110", "Q1", "ВМТ-110", kBreaking, {"30", "12", "", ""})}),
       connection_table("Г.1.6", {})},
      {"Г.1.5", "Г.1.6"});
  EXPECT_EQ(texts(result),
            (std::vector<std::string>{
                std::string(EQUIPMENT_VIOLATIONS_FOUND_TEXT), "ПС Южная. РУ 110 кВ",
                "Выключатель типа ВМТ-110 в присоединении Q1",
                "При проверке по току КЗ на шинах (таблица Г.1.1) выявлено превышение номинального тока отключения на "
                "этапах 2025, 2030 гг.",
                "Проверка по максимальному току КЗ в присоединении, где установлено данное оборудование (таблица Г.1.5, "
                "Г.1.6), показала превышение номинального тока отключения на этапе 2030 г.",
                "Таким образом, на этапе 2030 г рекомендуется выполнить замену данного оборудования."}));
  EXPECT_TRUE(result.paragraphs[1].as_caption);
  EXPECT_TRUE(result.paragraphs[2].bold);
  // ASSERT rather than EXPECT, because the next check indexes the first item.
  ASSERT_EQ(result.replacements.size(), 1u);
  EXPECT_EQ(result.replacements[0],
            (ReplacementItem{"ПС Южная, 110 кВ", "Выключатели", "тип ВМТ-110, присоединение Q1",
                             "Превышение номинального тока отключения на этапе 2030 г", "Замена на этапе 2030 г"}));
}

// Rows with the same object, voltage and type share one block, so Q1 and Q2 end up in one plural
// sentence and one replacement. The last row has only its check text and falls under ПС Лесная and
// Q5, which therefore stays a single connection in the singular.
TEST(EquipmentNarrative, GroupingCarryingAndTypes) {
  // Q2 carries the object; the second row's empty connection is Q1's; "-" is no type.
  const auto result = build_equipment_narrative(
      {bus_table({row("ПС Южная", "110", "Q1", "ВМТ-110", kBreaking), row("", "", "Q2", "ВМТ-110", kBreaking),
                  row("ПС Лесная", "", "Q5", "-", kBreaking), row("", "", "", "", kBreaking)})},
      {"Г.1.1"}, {}, {});
  const auto all = texts(result);
  ASSERT_GE(all.size(), 8u);
  EXPECT_EQ(all[2], "Выключатели типа ВМТ-110 в присоединениях Q1 и Q2");
  // With no connection tables the bus current stands for the current through the breaker, so the
  // advice takes the first failing bus year, 2025.
  EXPECT_EQ(all[4], "Максимальный ток КЗ, протекающий через рассматриваемое оборудование, соответствует току КЗ на шинах.");
  EXPECT_EQ(all[5], "Таким образом, на этапе 2025 г рекомендуется выполнить замену данного оборудования.");
  // The new object has no voltage of its own and does not inherit the 110 of ПС Южная, so the
  // caption has no switchgear part.
  EXPECT_EQ(all[6], "ПС Лесная.");
  EXPECT_EQ(all[7], "Выключатель в присоединении Q5");
  ASSERT_EQ(result.replacements.size(), 2u);
  EXPECT_EQ(result.replacements[0].equipment_name, "тип ВМТ-110, присоединения Q1 и Q2");
  EXPECT_EQ(result.replacements[0].nonconformity, "Превышение номинального тока отключения на этапах 2025, 2030 гг");
  EXPECT_EQ(result.replacements[1].object_name, "ПС Лесная");
  EXPECT_EQ(result.replacements[1].equipment_name, "присоединение Q5");
}

// A pass in the connection check outweighs the bus violation: by default the breaker drops out of
// the note altogether. With the last argument false it is described with its passing result, but
// still yields no replacement.
TEST(EquipmentNarrative, PassedConnectionsAndYears) {
  const auto bus = bus_table({row("ПС Южная", "110", "Q1", "ВМТ-110", kBreaking)});
  const auto passed = connection_table("Г.1.5", {row("ПС Южная", "110", "Q1", "ВМТ-110", "-", {"1", "1", "", ""})});
  EXPECT_EQ(texts(build_equipment_narrative({bus}, {"Г.1.1"}, {passed}, {"Г.1.5"})),
            std::vector<std::string>{std::string(NO_EQUIPMENT_VIOLATION_TEXT)});
  const auto shown = build_equipment_narrative({bus}, {"Г.1.1"}, {passed}, {"Г.1.5"}, std::nullopt, false);
  EXPECT_EQ(texts(shown).back(),
            "Проверка по максимальному току КЗ в присоединении Q1 (таблица Г.1.5) показала, что оборудование "
            "соответствует параметрам токов КЗ.");
  EXPECT_TRUE(shown.replacements.empty());

  // One year column: that year; none: no phrase, "в перспективе", "Замена".
  const auto single = build_equipment_narrative({bus_table({row("ПС Южная", "110", "Q1", "", kBreaking, {"25", "", "", ""})}, {"2030"})}, {}, {}, {});
  // Index 3 is the bus sentence, after the introduction, the object caption and the equipment
  // line. No table numbers were passed, so the reference in brackets is left out.
  EXPECT_EQ(texts(single)[3], "При проверке по току КЗ на шинах выявлено превышение номинального тока отключения на этапе 2030 г.");
  // Empty years and empty values go together: header and data rows both end after the eight fixed
  // columns.
  const auto none = build_equipment_narrative({bus_table({row("ПС Южная", "110", "Q1", "", kBreaking, {})}, {})}, {}, {}, {});
  EXPECT_EQ(texts(none)[3], "При проверке по току КЗ на шинах выявлено превышение номинального тока отключения.");
  EXPECT_EQ(texts(none)[5], "Таким образом, в перспективе рекомендуется выполнить замену данного оборудования.");
  EXPECT_EQ(none.replacements.at(0).recommendation, "Замена");

  // No bus table, or one without the check column.
  EXPECT_EQ(texts(build_equipment_narrative({}, {}, {}, {})), std::vector<std::string>{std::string(NO_EQUIPMENT_VIOLATION_TEXT)});
  CaptionedTable all_passed = bus;
  // The column is removed from headers and rows together to keep the remaining cells aligned. The
  // 25 kA against a rating of 20 is still there, so the result shows that violations are read from
  // the check text and not worked out from the currents.
  for (auto& header : all_passed.second.header_rows) header.erase(header.begin() + 7);
  for (auto& r : all_passed.second.rows) r.erase(r.begin() + 7);
  EXPECT_FALSE(analyze_node_tables({all_passed}).has_any_violations());
}

TEST(EquipmentNarrative, FailedOutcomesOfTwoTablesMerge) {
  // The first table holds a pass and a failure for the same breaker, the second a failure of
  // another kind in another year, so one key collects three rows.
  ConnectionOutcomeIndex index = build_connection_outcome_index(
      {connection_table("Г.1.5", {row("ПС Южная", "110", "Q1", "ВМТ-110", "-", {"1", "1", "", ""}),
                                  row("ПС Южная", "110", "Q1", "ВМТ-110", kBreaking, {"1", "1", "", ""})},
                        {"2026"}),
       connection_table("Г.1.6", {row("ПС Южная", "110", "Q1", "ВМТ-110", "Превышение тока термической стойкости")},
                        {"2030"})});
  // The empty row key matches nothing, so the lookup goes by object, connection and type.
  const auto outcome = index.resolve("", "ПС Южная", "Q1", "ВМТ-110");
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->passed) << "a failure replaces a pass";
  // The text of the first failure is kept; the thermal violation of the second table adds only its
  // year.
  EXPECT_EQ(outcome->violation_text, kBreaking);
  // 2026 is counted although its currents are 1 kA: the check text marks the failure and the
  // table's only year column supplies the year.
  EXPECT_EQ(outcome->years, (std::vector<std::string>{"2026", "2030"}));

  // The bridge's outcome wins for its key; year texts that are no numbers sort after the numbers.
  EquipmentNarrativeBridge bridge{{{"C:\\a.xlsx|Лист1|0", "ПС Южная", "Q1", "ВМТ-110",
                                    ConnectionOutcome{false, kBreaking, {"перспектива", "2035", "2030"}}}}};
  apply_bridge_to_index(index, bridge);
  // The names x, y and z match no row, so the hit comes from the row key alone. The bridge's years
  // come back in the order given, with the text first.
  EXPECT_EQ(index.resolve("C:\\a.xlsx|Лист1|0", "x", "y", "z")->years.front(), "перспектива");
  Cells keyed = row("ПС Южная", "110", "Q1", "ВМТ-110", kBreaking);
  const auto result = build_equipment_narrative({bus_table({keyed})}, {}, {}, {});
  EXPECT_EQ(result.replacements.at(0).recommendation, "Замена на этапе 2025 г");
}

}  // namespace
}  // namespace velto::tkz
