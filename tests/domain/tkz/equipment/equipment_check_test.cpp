// The equipment check: stored results as records, worst-case results, the two-stage registry, the
// three checks, the connection current and the log of the connection stage.

#include <gtest/gtest.h>

#include <cmath>

#include "core/text/strings.h"
#include "domain/tkz/equipment/equipment_checker.h"
#include "domain/tkz/tkz_formulas.h"
#include "support/log_capture.h"

namespace velto::tkz {
namespace {

using V = ViolationKind;

// The captured records with their ends as "\n": the log ends records with "\r\n" on Windows.
std::string records(const velto::test::LogCapture& log) { return velto::text::replace(log.text(), "\r\n", "\n"); }

// The whole text of one record, lines included.
bool logged(const velto::test::LogCapture& log, const std::string& record) {
  // The leading bar closes the level prefix and the line break closes the text, so a match must
  // run from the start of a record to the end of a line and cannot begin in the middle of a
  // message.
  return records(log).find("|" + record + "\n") != std::string::npos;
}

// The order of the violations is kept, and both merge and to_str depend on it.
CheckResult result_of(std::vector<EquipmentViolation> violations) { return CheckResult{std::move(violations)}; }

// Merging keeps one violation per kind, the one with the larger actual value. Kinds known to the
// receiver hold their place and new ones from the argument are appended, so the two merge
// directions give the same values in a different order.
TEST(EquipmentCheckResult, WorstCaseMergeAndText) {
  const CheckResult a = result_of({{V::THERMAL_3F, 4.0, 1}, {V::THERMAL_1F, 6.0, 1}});
  const CheckResult b = result_of({{V::THERMAL_1F, 5.0, 1}});
  EXPECT_EQ(a.merge(b), a);
  // The one-phase entry is raised from 5 to 6 in its place, then the three-phase entry with 4 is
  // appended. The text below follows that order inside the brackets.
  const CheckResult reversed = b.merge(a);
  EXPECT_EQ(reversed, result_of({{V::THERMAL_1F, 6.0, 1}, {V::THERMAL_3F, 4.0, 1}}));
  EXPECT_EQ(reversed.to_str(), "Превышение тока термической стойкости (1ф, 3ф)");
  EXPECT_EQ(result_of({{V::BREAKING_CURRENT, 3, 1}}).merge(result_of({{V::BREAKING_CURRENT, 3, 2}})),
            result_of({{V::BREAKING_CURRENT, 3, 1}}));  // equal actual: the receiver's stays
  EXPECT_EQ(a.merge(CheckResult{}), a);

  struct TextCase {
    CheckResult result;
    std::string text;
  };
  // The groups come out in a fixed order, thermal, then dynamic, then breaking, whatever the order
  // of the violations. Only the phases within the thermal brackets follow the list, and the
  // opening word is written once.
  for (const TextCase& c : std::vector<TextCase>{
           {CheckResult{}, "-"},
           {result_of({{V::DYNAMIC_STABILITY, 1, 1}}), "Превышение тока динамической стойкости"},
           {result_of({{V::THERMAL_3F, 1, 1}, {V::THERMAL_1F, 1, 1}, {V::BREAKING_CURRENT, 1, 1}}),
            "Превышение тока термической стойкости (3ф, 1ф), номинального тока отключения"},
           {result_of({{V::DYNAMIC_STABILITY, 1, 1}, {V::BREAKING_CURRENT, 1, 1}, {V::THERMAL_1F, 1, 1}}),
            "Превышение тока термической стойкости (1ф), тока динамической стойкости, номинального тока отключения"}})
    EXPECT_EQ(c.result.to_str(), c.text);
}

// A row is registered once per model checked, so repeated calls for one row have to accumulate.
// The bus stage creates the entries and the connection stage may only add to them.
TEST(EquipmentCheckRegistry, StagesAndYears) {
  const EquipmentRowId first{"a.xlsx", "Л", 5};
  const EquipmentRowId second{"a.xlsx", "Л", 1};
  const CheckResult bad = result_of({{V::BREAKING_CURRENT, 2, 1}});
  EquipmentCheckRegistry registry;
  registry.register_node_result(first, CheckResult{}, 10, "10,20", "ПС А");
  registry.register_node_result(second, CheckResult{}, 11);
  // The failure is merged into the existing entry, but node number, place and name stay as the
  // first call gave them: 10, "10,20" and "ПС А" rather than 99, "x" and "ПС Б".
  registry.register_node_result(first, bad, 99, "x", "ПС Б");
  ASSERT_EQ(registry.size(), 2u);
  const EquipmentCheckStatus& status = registry.get_all_statuses()[0];
  EXPECT_EQ(status.equipment_id, first);  // registration order, not row order
  EXPECT_TRUE(status.failed_node());
  EXPECT_EQ(status.ny, 10);
  EXPECT_EQ(status.place_value, "10,20");
  EXPECT_EQ(status.node_name, "ПС А");
  EXPECT_EQ(registry.get_failed_eq_ids(), (std::unordered_set<EquipmentRowId>{first}));

  // Four failing calls leave two years: the repeated 2030 is stored once and the empty year is not
  // stored at all.
  for (const char* year : {"2035", "2030", "2030", ""}) registry.register_place_result(first, bad, year);
  // A later pass neither adds its year nor clears the earlier failures, so the row still counts as
  // failed after the connection check.
  registry.register_place_result(first, CheckResult{}, "2040");
  EXPECT_EQ(registry.find(first)->place_violation_years, (std::vector<std::string>{"2030", "2035"}));  // in time order, once each
  EXPECT_FALSE(registry.find(first)->passed_after_place());

  velto::test::LogCapture log;
  // A connection result for a row without a bus result is dropped with a warning and creates no
  // entry, hence the unchanged size.
  registry.register_place_result({"a.xlsx", "Л", 7}, bad, "2030");
  EXPECT_TRUE(log.contains("Попытка записать place_result для незарегистрированного Л:7", "warning"));
  EXPECT_EQ(registry.size(), 2u);
}

// Builds one stored node result. The tests address its columns by position (item 1 is the year,
// item 5 is I(3)), so the order of the pairs must stay. Model 1 gives the year " 2030 " with
// spaces, which exercises the trimming. The impulses are a fixed 1.0, unrelated to the currents,
// so a recalculated impulse is easy to tell from a stored one.
RowMapping node_row(std::int64_t rm, std::int64_t ny, double i3, double i1, double shock, double t, double ta3 = 0.05,
                    double ta1 = 0.04) {
  // A zero current gets a zero equivalent without calling the formula.
  const double th3 = i3 ? calculate_thermal_equivalent_current(i3, t, ta3) : 0;
  const double th1 = i1 ? calculate_thermal_equivalent_current(i1, t, ta1) : 0;
  return {{"Номер РМ", Value{rm}}, {"Год", Value{" 20" + std::to_string(29 + rm) + " "}},
          {"Номер узла", Value{ny}}, {"Наименование объекта", Value{"ПС " + std::to_string(ny)}},
          {"Номинальное напряжение, кВ", Value{110.0}}, {"I(3), кА", Value{i3}}, {"I(1), кА", Value{i1}},
          {"iуд, кА", Value{shock}}, {"Ta экв, c", Value{ta3}}, {"Ta(0) экв, c", Value{ta1}},
          {"tоткл., c", Value{t}}, {"Iтерм.экв. 3ф, кА", Value{th3}}, {"Iтерм. экв. 1ф, кА", Value{th1}},
          {"Iтерм.экв, кА", Value{std::max(th3, th1)}}, {"Втерм.расч. 3ф, кА^2∙с", Value{1.0}},
          {"Втерм.расч. 1ф, кА^2∙с", Value{1.0}}, {"Втерм.расч, кА^2∙с", Value{1.0}}};
}

// Builds one stored connection result as seen from ip. The parallel number is a floating 0.0, yet
// the branch map is looked up with an integer 0, so reading has to convert it. With the default
// i_thermal of 0 the row carries no thermal values, which makes the checker calculate them.
RowMapping branch_row(std::int64_t rm, std::int64_t ip, std::int64_t iq, double i3, double i1, double t,
                      double i_thermal = 0) {
  return {{"Номер РМ", Value{rm}}, {"Год", Value{"20" + std::to_string(29 + rm)}}, {"Номер узла", Value{ip}},
          {"Узел конца ветви", Value{iq}}, {"Номер параллельности", Value{0.0}},
          {"Наименование присоединения РМ", Value{"Л-" + std::to_string(iq)}}, {"I(3) в прис. макс.", Value{i3}},
          {"I(1) в прис. макс.", Value{i1}}, {"iуд.прис., кА", Value{2 * i3}}, {"tоткл.прис., c", Value{t}},
          {"Iтерм.экв. 3ф.прис., кА", Value{i_thermal}}, {"Iтерм. экв. 1ф.прис., кА", Value{0.0}},
          {"Iтерм.экв.прис., кА", Value{i_thermal}}, {"Ta экв, c", Value{0.05}}, {"Ta(0) экв, c", Value{0.04}}};
}

DataTable table_of(const std::vector<RowMapping>& rows) {
  std::vector<ColumnKey> keys;
  // Headers come from the first row and later rows are laid out by position, so the list must not
  // be empty and all rows need the same columns in the same order.
  for (const auto& [column, value] : rows.front()) keys.emplace_back(column);
  Rows values;
  for (const RowMapping& row : rows) {
    Row line;
    for (const auto& [column, value] : row) line.push_back(value);
    values.push_back(line);
  }
  return DataTable::from_rows(keys, values);
}

TEST(EquipmentCalcData, LenientReadingAndThermalRecalculation) {
  RowMapping raw = node_row(1, 10, 12, 0, 30, 0.1);
  // Item 5 is I(3): text in a numeric column reads as 0.0 instead of failing the whole row.
  raw[5].second = Value{"нет"};
  // A column the reader does not know must survive the round trip at its place in the row.
  raw.emplace_back("Прочее", Value{"x"});
  const NodeCalcData text_current = NodeCalcData::from_series(raw);
  EXPECT_EQ(text_current.tkz_3ph, 0.0);
  EXPECT_EQ(text_current.year(), "2030");
  EXPECT_EQ(text_current.rm_id(), Value{std::int64_t{1}});
  const RowMapping output = text_current.to_output_dict();
  // The output carries the parsed 0.0, not the original text, while the year next to it goes back
  // with its spaces although year() trims them.
  EXPECT_EQ(output[5], (std::pair<std::string, Value>{"I(3), кА", Value{0.0}}));
  EXPECT_EQ(output[1], raw[1]);
  EXPECT_EQ(output.back(), raw.back());

  const NodeCalcData node = NodeCalcData::from_series(node_row(1, 10, 12, 0, 30, 0.1));
  // The recalculation returns a new object for the given clearing time. The stored row behind it
  // is shared content, equal in both.
  const NodeCalcData recalc = node.with_thermal_recalc(0.2);
  EXPECT_EQ(recalc.time_kz, 0.2);
  EXPECT_DOUBLE_EQ(recalc.i_thermal_3f, calculate_thermal_equivalent_current(12, 0.2, 0.05));
  EXPECT_DOUBLE_EQ(recalc.b_thermal_3f, calculate_thermal_impulse(12, 0.2, 0.05));
  EXPECT_EQ(recalc.i_thermal_1f, 0.0);
  EXPECT_EQ(recalc.b_thermal_1f, 1.0);  // no one-phase fault: kept as stored
  EXPECT_EQ(recalc.i_thermal_max, recalc.i_thermal_3f);
  EXPECT_EQ(recalc.raw(), node.raw());

  // The three-phase time constant is 0 here, so there is nothing to recalculate with and the
  // stored equivalent stays, even for 2 seconds.
  const NodeCalcData no_constant = NodeCalcData::from_series(node_row(1, 10, 12, 5, 30, 0.1, 0, 0.04));
  EXPECT_EQ(no_constant.with_thermal_recalc(2).i_thermal_3f, no_constant.i_thermal_3f);

  // Results are grouped by node number, one entry per model in table order, so item 2 of node 10
  // is the row of model 3. Node 11 must not end up in that group.
  const NodeMap nodes = build_node_map(table_of({node_row(1, 10, 1, 0, 1, 1), node_row(2, 10, 2, 0, 1, 1),
                                                 node_row(3, 10, 3, 0, 1, 1), node_row(1, 11, 3, 0, 1, 1)}));
  ASSERT_EQ(nodes.at(10).size(), 3u);
  EXPECT_EQ(nodes.at(10)[2].tkz_3ph, 3.0);
  const BranchMap branches = build_branch_map(table_of({branch_row(1, 10, 0, 5, 0, 0.1)}));
  EXPECT_EQ(branches.at({10, 0, 0}).front().name, "Л-0");
}

TEST(EquipmentChecks, RatingsAgainstCurrents) {
  // The rating scales with the square root of rated time over clearing time: 20 * sqrt(1/4) = 10.
  EXPECT_DOUBLE_EQ(allowed_thermal_current(20, 1, 4), 10);
  // A clearing time shorter than the rated time does not raise the limit: sqrt(3/0.1) would give
  // far more than 20, but the result is capped at the rating.
  EXPECT_DOUBLE_EQ(allowed_thermal_current(20, 3, 0.1), 20);
  EXPECT_DOUBLE_EQ(allowed_thermal_current(20, std::nullopt, 3), 20);
  // A current equal to the rating passes; only exceeding it is a violation. The violation then
  // holds the larger of the two fault currents followed by the limit.
  EXPECT_FALSE(check_breaking_current(31.5, 31.5, 20));
  EXPECT_EQ(check_breaking_current(31.5, 31.6, 20), (EquipmentViolation{V::BREAKING_CURRENT, 31.6, 31.5}));
  // A missing rating switches its check off, and so does a rating of 0 in the next line.
  EXPECT_FALSE(check_breaking_current(std::nullopt, 99, 99));
  EXPECT_FALSE(check_dynamic_stability(0.0, 99));
  EXPECT_TRUE(check_thermal(20, 1, 0, 99, 99).empty());  // no clearing time: no thermal check
  // The limit is 10 as computed above, so 10.5 fails for three phases while exactly 10 passes for
  // one phase.
  EXPECT_EQ(check_thermal(20, 1, 4, 10.5, 10), (std::vector<EquipmentViolation>{{V::THERMAL_3F, 10.5, 10}}));

  EquipmentRow breaker;
  breaker.i_otkl = 40;
  breaker.i_term = 1;
  breaker.i_din = 1;
  const NodeCalcData node = NodeCalcData::from_series(node_row(1, 10, 12, 0, 30, 0.1));
  // With the last argument true only the breaking current is judged: 12 against 40 passes, and the
  // hopeless thermal and dynamic ratings of 1 are ignored. Without it both are reported.
  EXPECT_TRUE(check_equipment(breaker, node, true).is_ok());
  EXPECT_EQ(check_equipment(breaker, node).to_str(), "Превышение тока термической стойкости (3ф), тока динамической стойкости");
  EXPECT_TRUE(check_equipment(EquipmentRow{}, node).is_ok());
}

// The breaker carries the larger of the connection's own current and what the rest of the node
// feeds. With 18 at the node, a connection of 5 gives max(5, 13) = 13 and one of 12 gives max(12,
// 6) = 12. Without node data the stored current is used unchanged.
TEST(EquipmentChecks, EffectiveConnectionCurrent) {
  const NodeCalcData node_ip = NodeCalcData::from_series(node_row(1, 100, 18, 0, 40, 0.1));
  const BranchCalcData low = BranchCalcData::from_series(branch_row(1, 100, 200, 5, 0, 0.1));
  const BranchCalcData high = BranchCalcData::from_series(branch_row(1, 100, 200, 12, 0, 0.1));
  EXPECT_DOUBLE_EQ(_effective_branch_current(low, &node_ip).tkz_3ph_max, 13);
  EXPECT_DOUBLE_EQ(_effective_branch_current(high, &node_ip).tkz_3ph_max, 12);
  EXPECT_EQ(_effective_branch_current(low, nullptr), low);
}

// The data is uneven on purpose of the cases below: node 10 exists in models 1 and 2, node 100 in
// model 1 only, and the branch in both models but only in the direction from 200 to 100.
class EquipmentCheckerTest : public ::testing::Test {
 protected:
  EquipmentCheckerTest()
      : checker_(EquipmentChecker::from_dataframes(
            table_of({node_row(1, 100, 18, 0, 40, 0.1), node_row(1, 10, 12, 0, 30, 0.1), node_row(2, 10, 14, 0, 30, 0.1)}),
            table_of({branch_row(1, 200, 100, 5, 0, 0.1), branch_row(2, 200, 100, 6, 0, 0.1)}))) {}

  static EquipmentRow row(std::int64_t ny, const char* place, std::optional<double> i_otkl, std::int64_t index) {
    EquipmentRow out;
    out.eq_id = {"a.xlsx", "Выключатели", index};
    out.ny = ny;
    out.place = Place::from_raw(Value{std::string(place)});
    out.name = "В-" + std::to_string(index);
    out.i_otkl = i_otkl;
    // The same figure serves as thermal rating, so a low value fails both checks. The dynamic
    // rating stays unset, which keeps that check out of the results.
    out.i_term = i_otkl;
    return out;
  }

  EquipmentChecker checker_;
};

TEST_F(EquipmentCheckerTest, BusCheckPerModelWithOwnClearingTime) {
  velto::test::LogCapture log;
  EXPECT_TRUE(checker_.check_node(row(0, "", 10, 0)).empty());
  EXPECT_TRUE(log.contains("Узел ny=0 не найден в расчётных данных", "warning"));

  // The breaking rating of 13 lies between the 12 of model 1 and the 14 of model 2, so one row
  // passes and fails depending on the model. The thermal rating is raised to 20 to keep that check
  // from failing model 1.
  EquipmentRow own_time = row(10, "", 13, 1);
  own_time.t_otkl = 0.2;
  own_time.i_term = 20;
  const auto checked = checker_.check_node(own_time);
  ASSERT_EQ(checked.size(), 2u);
  // The row's own clearing time of 0.2 replaces the 0.1 stored with the node.
  EXPECT_EQ(checked[0].first.time_kz, 0.2);
  EXPECT_TRUE(checked[0].second.is_ok());
  EXPECT_EQ(checked[1].second.violations.back(), (EquipmentViolation{V::BREAKING_CURRENT, 14, 13}));
  // The placeholder has as many columns as a real node row, and the branch placeholder below
  // starts with an empty value.
  EXPECT_EQ(checker_.get_dummy_node_dict().size(), node_row(1, 1, 1, 1, 1, 1).size());
  EXPECT_TRUE(is_empty(checker_.get_dummy_branch_dict().front().second));
}

TEST_F(EquipmentCheckerTest, ConnectionCheckFindsReversedBranchAndLogsEveryStep) {
  velto::test::LogCapture log;
  // Stored only as seen from 200; node 100 (ip) was calculated in model 1 only.
  const EquipmentRow breaker = row(10, "100,200", 12.5, 3);
  // The place names 100 first, so node 100 gives the correction current even though the stored
  // branch starts at 200 and the row's ny is 10.
  const auto checked = checker_.check_place_branch(breaker);
  ASSERT_EQ(checked.size(), 2u);
  // Model 1: 18 − 5 = 13 exceeds the rating of 12.5. Model 2 has no node 100, so its 6 stays
  // uncorrected and passes.
  EXPECT_DOUBLE_EQ(checked[0].first.tkz_3ph_max, 13);
  EXPECT_FALSE(checked[0].second.is_ok());
  EXPECT_DOUBLE_EQ(checked[1].first.tkz_3ph_max, 6);
  EXPECT_TRUE(checked[1].second.is_ok());
  // A connection without thermal values is recalculated for its own clearing time.
  EXPECT_DOUBLE_EQ(checked[1].first.i_thermal_3f, calculate_thermal_equivalent_current(6, 0.1, 0.05));

  const std::string label = "«В-3» ny=10 place='100,200' (Выключатели:3)";
  // The wording is compared exactly, including three decimals and the Unicode minus sign. The log
  // shows the stored branch direction (200,100,0), not the order written in the place.
  EXPECT_TRUE(logged(log, "Проверка по присоединению (ветвь): " + label +
                           "\n  РМ=1, ветвь (200,100,0) [Л-100]\n  I_прис: I(3ф)макс=5.000 кА, I(1ф)макс=0.000 кА"
                           "\n  узел ip=100 (ПС 100): I(3ф)=18.000 кА, I(1ф)=0.000 кА"
                           "\n  эффективный ток: I(3ф)=max(5.000; 18.000\u22125.000)=13.000 кА, "
                           "I(1ф)=max(0.000; 0.000\u22120.000)=0.000 кА"
                           "\n  результат: Превышение тока термической стойкости (3ф), номинального тока отключения"))
      << log.text();
  EXPECT_TRUE(records(log).find("  РМ=2, ветвь (200,100,0) [Л-100]\n  I_прис: I(3ф)макс=6.000 кА, I(1ф)макс=0.000 кА"
                           "\n  узел ip=100: нет в расчётных данных \u2014 эффективный ток = I_прис без коррекции"
                           "\n  результат: Соответствует\n") != std::string::npos);

  // Neither direction of 7,8 is stored, so the result is empty with a warning. The node check also
  // returns nothing for a place that names a branch.
  EXPECT_TRUE(checker_.check_place_branch(row(10, "7,8", 1, 4)).empty());
  EXPECT_TRUE(log.contains("Ветвь place=(7,8,0) (ny=10) не найдена в расчётных данных", "warning"));
  EXPECT_TRUE(checker_.check_place_node(row(10, "7,8", 1, 4)).empty());
  EXPECT_TRUE(checker_.check_place_node(row(10, "55", 1, 4)).empty());
  EXPECT_TRUE(log.contains("Узел place=55 (ny=10) не найден в расчётных данных", "warning"));

  // The currents come from the place node 10, not from the row's ny of 100: 12 in model 1 is below
  // the rating of 13 and 14 in model 2 is above it.
  const auto at_node = checker_.check_place_node(row(100, "10", 13, 5));
  ASSERT_EQ(at_node.size(), 2u);
  EXPECT_TRUE(logged(log, "Проверка по присоединению (узел): «В-5» ny=100 place='10' (Выключатели:5)\n"
                           "  РМ=2, узел place=10 (ПС 10): I(3ф)=14.000 кА, I(1ф)=0.000 кА\n"
                           "  результат: Превышение тока термической стойкости (3ф), номинального тока отключения"));
}

TEST_F(EquipmentCheckerTest, ConnectionStageOpeningAndSummary) {
  // One row for each way a place can turn out: a branch, a node, empty, text that is no place, and
  // a branch without stored data.
  const std::vector<EquipmentRow> failed{row(10, "100,200", 20, 0), row(10, "10", 13, 1), row(10, "", 1, 2),
                                         row(10, "ПС-1", 1, 3), row(10, "7,8", 1, 4)};
  EquipmentCheckRegistry registry;
  const CheckResult bad = result_of({{V::BREAKING_CURRENT, 14, 13}});
  for (const EquipmentRow& r : failed) registry.register_node_result(r.eq_id, bad, r.ny, r.place.raw());
  // This row passed at the buses, so it is outside the failed set and must not show up in the
  // summary.
  registry.register_node_result({"a.xlsx", "Выключатели", 9}, CheckResult{}, 10);
  registry.register_place_result(failed[0].eq_id, CheckResult{}, "2030");
  registry.register_place_result(failed[1].eq_id, bad, "2031");

  velto::test::LogCapture log;
  EquipmentChecker::log_place_check_phase_start(failed);
  // The failed ids arrive in an unordered set, yet the summary is expected to list rows 3 and 4 in
  // that order, so the listing must not depend on the iteration order of the set.
  EquipmentChecker::log_place_check_summary(registry, registry.get_failed_eq_ids());
  // The two stages count the row with "ПС-1" differently. The opening puts it with the empty place
  // (2 + 1 + 2 = 5), while the summary puts it with the places not checked (1 + 1 + 1 + 2 = 5).
  const std::string expected =
      "info|Проверка по присоединениям: 5 ед. не прошли по шинам \u2014 place-ветвь: 2, place-узел: 1, place не задан: 2\n"
      "info|  [ветвь] «В-0» ny=10 place='100,200' (Выключатели:0) \u2192 проверка по (100,200,0), "
      "формула max(I_прис; ТКЗ_100 \u2212 I_прис)\n"
      "info|  [узел] «В-1» ny=10 place='10' (Выключатели:1) \u2192 проверка по токам КЗ узла 10\n"
      "info|  [без place] «В-2» ny=10 place='' (Выключатели:2) \u2014 place пустое, уточнённая проверка невозможна\n"
      "info|  [без place] «В-3» ny=10 place='ПС-1' (Выключатели:3) \u2014 некорректный place: 'ПС-1', уточнённая "
      "проверка невозможна\n"
      "info|  [ветвь] «В-4» ny=10 place='7,8' (Выключатели:4) \u2192 проверка по (7,8,0), "
      "формула max(I_прис; ТКЗ_7 \u2212 I_прис)\n"
      "info|Итог проверки по присоединениям: соответствует после place \u2014 1, по-прежнему не соответствует \u2014 1, "
      "place не задан \u2014 1, place не проверен \u2014 2\n"
      "info|  соответствует: Выключатели:0 ny=10 place='100,200'\n"
      "info|  не соответствует: Выключатели:1 ny=10 place='10'\n"
      "info|  без place: Выключатели:2 ny=10 place=''\n"
      "info|  place не проверен (нет данных в РМ и т.п.): Выключатели:3 ny=10 place='ПС-1'; Выключатели:4 ny=10 "
      "place='7,8'\n";
  // The whole log is compared, so an extra record or a changed order fails the test too.
  EXPECT_EQ(records(log), expected);

  velto::test::LogCapture skipped;
  EquipmentChecker::log_place_check_skipped(failed[2], "place пустое");
  EXPECT_EQ(records(skipped), "info|Проверка по присоединению: «В-2» ny=10 place='' (Выключатели:2) \u2014 place пустое\n");
}

}  // namespace
}  // namespace velto::tkz
