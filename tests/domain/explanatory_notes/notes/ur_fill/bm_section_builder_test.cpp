/*
 * Checks the note section that BmSectionBuilder produces, using real files on disk. A fixture
 * writes a workbook, a JSON result and an appendix entry, and the builder works from these through
 * the sources placed in its inputs. Finished Russian sentences, captions and page layout are
 * compared with literals, so a change in wording or rounding fails a test. Two tests delete one of
 * the files before building to see how the output shrinks, and the last one calls the comparison
 * and period helpers directly.
 */
#include "domain/explanatory_notes/notes/ur_fill/bm_section_builder/bm_section_builder.h"

#include <gtest/gtest.h>

#include "domain/calc/bm/balance_power_writer.h"
#include "domain/calc/bm/bm_note_sources.h"
#include "domain/calc/bm/bm_result.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/base.h"
#include "support/temp_dir.h"
#include "support/test_artifacts.h"

namespace velto::test {
namespace {

using notes::Node;

// The expected sentences are derived from these numbers. Energy goes from the last fact 1040.6 to
// the last plan value 1100, a rise of 59.4 or 5.7%, printed as 59, while the fact itself prints as
// 1041. Power goes from 980 to 1000, which gives 20 and 2.0%. Changing a value here means
// recomputing the literals.
bm::BalancePowerEntry entry_with_facts() {
  bm::BalancePowerEntry entry;
  entry.name = "Пример";
  entry.energy_consumption = {1050.0, 1100.0};
  entry.max_power_consumption = {1000.0, 1000.0};
  entry.installed_capacity = {1500.0, 1510.0};
  entry.fact_year_labels = {"2023 г.", "2024 г."};
  entry.fact_energy_last2 = {1000.0, 1040.6};
  entry.fact_max_power_last2 = {950.0, 980.0};
  return entry;
}

// Each test that builds a section makes its own BmRun, so a file removed in one test stays
// available to the others. The folder member is declared first and is therefore destroyed after
// the members that refer to its paths.
struct BmRun {
  TempDir dir;
  notes::AppendixManager appendices;
  notes::BmNoteInputs inputs;

  explicit BmRun(bool with_rm_sheet) {
    inputs.run_folder = dir.path();
    inputs.data_folder = dir / "Данные";
    inputs.data_panel_bm = Node::map({{"FROM_SIPR", true}, {"FROM_RM", true}, {"BALANCE_POWER_SIPR", "Пример"}});
    inputs.bm_rm_region_name = "Район 1";
    inputs.sources = bm::bm_note_sources();
    // One entry feeds both the workbook and the JSON result, so the two sources agree and a test
    // can drop either one.
    const bm::BalancePowerEntry entry = entry_with_facts();
    bm::BalancePowerWorkbook content;
    content.year_columns = {"2025 г.", "2031 г."};
    content.rows = {{"Потребление по СИПР (-15.6°C)", {1000.0, 1000.0}}, {"Зимний максимум нагрузки (-32°C)", {860.02, 860.02}}};
    content.bp_name = entry.name;
    content.coeff_summary = {{"C (зим. мин/макс)", 0.6}};
    content.energy_consumption = entry.energy_consumption;
    content.sipr_entry = entry;
    const auto workbook = dir / "Баланс мощности.xlsx";
    bm::write_balance_power_xlsx(workbook, content);
    // Must follow the workbook write, because the sheet is added to that file. It accounts for the
    // fifth paragraph and table 2.3 in the full test.
    if (with_rm_sheet) bm::add_balance_power_rm_sheet(workbook, {"2026 г."}, {{"Зимний максимум нагрузки", {812.5}}});
    bm::BmCalculationResult result;
    result.year_columns = content.year_columns;
    result.bp_entry = entry;
    bm::write_bm_result(inputs.data_folder / "bm_result.json", result);
    auto appendix = appendices.create_appendix("[2] Прогноз уровней потребления электроэнергии и мощности",
                                               notes::AppendixType::SECTION_BM);
    // The number and the title are stored separately from the bracketed appendix name; the built
    // section is expected to carry the title without "[2]", and the 2 prefixes table and figure
    // numbers such as 2.1.
    appendix->metadata.set("section_number", std::int64_t{2});
    appendix->metadata.set("section_title", "Прогноз уровней потребления электроэнергии и мощности");
  }
};

// A paragraph may be a map with a "text" key or a plain scalar, so both forms are flattened to
// strings before comparing.
std::vector<std::string> texts(const Node::List& paragraphs) {
  std::vector<std::string> out;
  for (const Node& paragraph : paragraphs) out.push_back(paragraph.is_map() ? paragraph.text_at("text") : paragraph.to_text());
  return out;
}

TEST(BmSection, FullResultWithModelSheet) {
  BmRun run(true);
  const auto section = notes::BmSectionBuilder().build(run.appendices, run.inputs);
  ASSERT_TRUE(section);
  EXPECT_EQ(section->title, "Прогноз уровней потребления электроэнергии и мощности");
  EXPECT_EQ(section->heading_level, 1);
  EXPECT_EQ(section->heading_number_value, 2);
  EXPECT_EQ(texts(section->paragraphs),
            (std::vector<std::string>{
                "Потребление электроэнергии в отчетный период составило 1000 млн кВт·ч в 2023 г и 1041 млн кВт·ч в "
                "2024 г. Прогноз уровней потребления электроэнергии на период 2025–2031 гг представлен в таблице 2.1 "
                "и на рисунке 2.1.",
                "На перспективный период прогнозируется увеличение электропотребления до 1100 млн кВт·ч, что на 59 млн "
                "кВт·ч или 5.7% выше отчетного (2024 г).",
                "Максимум потребления мощности в отчетный период составил 950 МВт в 2023 г и 980 МВт в 2024 г. Прогноз "
                "максимального потребления мощности на период 2025–2031 гг представлен в таблице 2.2 и на рисунке 2.2.",
                "На период до 2031 года прогнозируется увеличение уровней потребления мощности на 20 МВт или 2.0% выше "
                "отчетного максимума нагрузки (2024 г).",
                "Потребление мощности в РМ приведено в таблице 2.3."}));
  // Table, figure, table, figure, table; only the last page returns to portrait.
  ASSERT_EQ(section->subsections.size(), 5u);
  // A missing table throws from at(0), and a table held as another alternative throws from
  // std::get, so a wrong layout fails the test instead of reading garbage.
  const auto table_of = [&](std::size_t i) { return std::get<Node>(section->subsections[i]->tables.at(0)); };
  EXPECT_EQ(table_of(0).text_at("caption"), "Таблица 2.1 — Прогноз потребления электроэнергии на 2025–2031 гг.");
  EXPECT_EQ(section->subsections[1]->images.at(0).text_at("caption"),
            "Рисунок 2.1 — Динамика изменения уровней потребления электроэнергии за отчетный период 2023–2024 гг и на "
            "перспективу 2025–2031 гг.");
  EXPECT_EQ(table_of(2).text_at("caption"),
            "Таблица 2.2 — Пример. Баланс мощности для характерных режимов на 2025-2031 гг., МВт");
  // The summary is not part of the table.
  EXPECT_EQ(table_of(2).list_at("rows").size(), 2u);
  EXPECT_EQ(table_of(4).text_at("caption"), "Таблица 2.3 — Потребление мощности в РМ. Район 1");
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(section->subsections[i]->orientation, "landscape");
    EXPECT_TRUE(section->subsections[i]->page_break_before);
    EXPECT_EQ(section->subsections[i]->orientation_after.has_value(), i == 4) << i;
  }
  EXPECT_TRUE(std::filesystem::exists(run.inputs.data_folder / "bm_consumption_2.png"));
  EXPECT_TRUE(std::filesystem::exists(run.inputs.data_folder / "bm_power_2.png"));
  for (const char* png : {"bm_consumption_2.png", "bm_power_2.png"})
    velto::test::keep_artifact(run.inputs.data_folder / png, png);
}

// The JSON result is still present after the workbook is removed, so it alone is not enough for
// tables and figures: the section exists but holds a single paragraph.
TEST(BmSection, NoAppendixNoSectionAndMissingWorkbookOneParagraph) {
  BmRun run(false);
  EXPECT_FALSE(notes::BmSectionBuilder().build(notes::AppendixManager(), run.inputs));
  std::filesystem::remove(run.dir / "Баланс мощности.xlsx");
  const auto section = notes::BmSectionBuilder().build(run.appendices, run.inputs);
  ASSERT_TRUE(section);
  ASSERT_EQ(section->paragraphs.size(), 1u);
  EXPECT_TRUE(section->subsections.empty());
}

TEST(BmSection, WithoutJsonFallsBackToTheWorkbook) {
  BmRun run(false);
  std::filesystem::remove(run.inputs.data_folder / "bm_result.json");
  const auto section = notes::BmSectionBuilder().build(run.appendices, run.inputs);
  ASSERT_TRUE(section);
  const auto lines = texts(section->paragraphs);
  ASSERT_EQ(lines.size(), 4u);
  // The plan value 1100 survives without the JSON, but the reported values do not, so both
  // differences become "_" and the year in brackets is the last plan column, 2031.
  EXPECT_EQ(lines[1], "На перспективный период прогнозируется увеличение электропотребления до 1100 млн кВт·ч, что на _ "
                      "млн кВт·ч или _% выше отчетного (2031 г).");
}

TEST(BmSection, ComparisonsAndPeriods) {
  // The second argument is the base: 950 against 1000 is 50 lower, and 50 / 1000 gives 5.0%.
  const auto d = notes::diff_pct(950, 1000);
  EXPECT_EQ(d.direction + " " + d.abs_diff + " " + d.pct_diff + " " + d.comparison, "уменьшение 50 5.0 ниже");
  // A zero base allows no percentage, so both numbers turn into "_" while the comparison word
  // stays "выше".
  const auto zero = notes::diff_pct(950, 0);
  EXPECT_EQ(zero.abs_diff + zero.pct_diff + zero.comparison, "__выше");
  // A single label loses its final stop, an empty list yields the placeholder, and a label without
  // a year passes through unchanged.
  EXPECT_EQ(notes::period_of({"2025 г."}), "2025 г");
  EXPECT_EQ(notes::period_of({}), "_");
  EXPECT_EQ(notes::period_of({"Прогноз"}), "Прогноз");
}

}  // namespace
}  // namespace velto::test
