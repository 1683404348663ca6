/*
 * Parses the three reference workbooks and checks the names, years and numbers taken from them,
 * along with the errors for unusable files. Most tests write a fixture workbook to a temporary
 * folder and read it back through the matching parser. The last one covers the name rules that let
 * entries from different workbooks be matched by text.
 */
#include "domain/calc/bm/parsers.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/bm/oes_names.h"
#include "support/bm_reference_workbooks.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

// Works for any list whose entries have a name, so one helper serves both coefficient workbooks.
std::vector<std::string> names_of(const auto& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(BmParsers, CoefficientWorkbookGivesTheHierarchyWithNormalisedOesNames) {
  TempDir dir;
  write_bm_coefficients(dir / BM_COEFFICIENTS_FILE);
  const bm::PowerCoefficientsData data = bm::parse_power_coefficients(dir / BM_COEFFICIENTS_FILE);
  EXPECT_EQ(data.oes_names(), (std::vector<std::string>{"ОЭС Центра", "ОЭС Юга"}));
  const std::vector<bm::CoeffDataBlock> centre = data.get_entries_for_oes("ОЭС Центра");
  // Systems and their territories come as one flat list. A territory follows its system and
  // carries both names, joined by a dash.
  EXPECT_EQ(names_of(centre), (std::vector<std::string>{"ЭС Москвы", "ЭС Москвы — Москва", "ЭС Пограничная"}));
  ASSERT_EQ(centre[0].ranges.size(), 2u);
  EXPECT_DOUBLE_EQ(centre[0].ranges[0].lower_bound, -40);
  EXPECT_DOUBLE_EQ(centre[0].ranges[1].coefficient, 0.25);
  // The exception is caught by hand because its text matters as well as its type. FAIL() ends the
  // test if nothing is thrown.
  try {
    data.get_entries_for_oes("ОЭС Сибири");
    FAIL();
  } catch (const KeyError& error) {
    EXPECT_STREQ(error.what(), "ОЭС «ОЭС Сибири» не найдена");
  }
}

TEST(BmParsers, CoefficientWorkbookRefusesMissingForeignAndTwoSheetFiles) {
  TempDir dir;
  EXPECT_THROW(bm::parse_power_coefficients(dir / "нет.xlsx"), FileNotFoundError);
  // The extension is right but the content is plain HTML, so the parser has to judge the file by
  // what is in it.
  write_file(dir / "html.xlsx", "<html>ошибка</html>");
  try {
    bm::parse_power_coefficients(dir / "html.xlsx");
    FAIL();
  } catch (const ValueError& error) {
    // Only the beginning of the message is fixed here; whatever follows it may vary.
    EXPECT_TRUE(std::string(error.what()).starts_with("Файл не является корректным xlsx"));
  }
  xlsx::Workbook two = xlsx::Workbook::create();
  two.add_sheet("А");
  two.add_sheet("Б");
  two.save(dir / "two.xlsx");
  try {
    bm::parse_power_coefficients(dir / "two.xlsx");
    FAIL();
  } catch (const ValueError& error) {
    EXPECT_STREQ(error.what(), "Ожидается один лист, найдено 2: ['А', 'Б']");
  }
}

TEST(BmParsers, CoeffAndTempWorkbookReadsRowsPerSystemAndTerritory) {
  TempDir dir;
  write_bm_coeff_and_temp(dir / BM_COEFF_AND_TEMP_FILE);
  const bm::CoeffAndTempData data = bm::parse_coeff_and_temp(dir / BM_COEFF_AND_TEMP_FILE);
  EXPECT_EQ(data.oes_names(), (std::vector<std::string>{"ОЭС Центра", "ОЭС Юга"}));
  const std::vector<bm::CoeffAndTempEntry> south = data.get_entries_for_oes("ОЭС Юга");
  EXPECT_EQ(names_of(south), (std::vector<std::string>{"ЭС Кубани", "ЭС Пограничная"}));
  ASSERT_EQ(south[0].coefficients.size(), 8u);
  EXPECT_EQ(south[0].coefficients[0], 4.0);
  // Values of this row grow by one per column from 4.0 in column C. P is 13 columns further and AO
  // 38, which shows that each list starts at its proper column.
  EXPECT_EQ(south[0].temp_winter_control[5], 4.0 + 13);  // P
  EXPECT_EQ(south[0].temp_singles[6], 4.0 + 38);         // AO
}

TEST(BmParsers, SiprWorkbookSplitsForecastAndFactYearsAndCleansNames) {
  TempDir dir;
  write_bm_sipr(dir / BM_SIPR_FILE);
  const bm::BalancePowerSiprData data = bm::parse_balance_power_sipr(dir / BM_SIPR_FILE);
  EXPECT_EQ(data.year_columns, (std::vector<std::string>{"2025 г.", "2026 г."}));
  EXPECT_EQ(data.entry_names(), (std::vector<std::string>{"Москва", "Кубань"}));
  // The sheet's years are divided: 2023 and 2024 become fact labels, while year_columns keeps the
  // forecast years alone.
  EXPECT_EQ(data.entries[0].fact_year_labels, (std::vector<std::string>{"2023 г.", "2024 г."}));
  EXPECT_EQ(data.entries[0].max_power_consumption, (std::vector<bm::MaybeNumber>{12.0, 13.0}));
  EXPECT_EQ(data.entries[1].fact_energy_last2, (std::vector<bm::MaybeNumber>{100.0, 110.0}));
  const auto [header, row] = bm::get_sipr_header_and_entry_row(dir / BM_SIPR_FILE, "Кубань");
  EXPECT_EQ(header, 1u);
  EXPECT_EQ(row, std::optional<std::size_t>(5));
  write_file(dir / "no_header.xlsx", "");
  // This workbook opens normally but has no heading row the parser knows, so the error comes from
  // the content and not from the file format.
  xlsx::Workbook plain = xlsx::Workbook::create();
  plain.add_sheet("Лист1").set_value(1, 1, std::string("Регион"));
  plain.save(dir / "no_header.xlsx");
  EXPECT_THROW(bm::parse_balance_power_sipr(dir / "no_header.xlsx"), ValueError);
}

TEST(BmParsers, NamesNormaliseAcrossTheTwoCoefficientWorkbooks) {
  // Both sides are normalised, so the test shows that the two spellings meet without fixing the
  // common form. Outer and doubled blanks must not matter either.
  EXPECT_EQ(bm::normalize_oes_name(" ОДУ  Урала "), bm::normalize_oes_name("ОЭС Урала"));
  EXPECT_EQ(bm::normalize_oes_name("Технологически изолированные энергосистемы"), "Технологически изолированные ЭС");
  EXPECT_TRUE(bm::is_united_system_name("ОЭС Сибири"));
  EXPECT_FALSE(bm::is_united_system_name("ЭС Москвы"));
  // A name that lists a united system together with an ordinary one does not count as united.
  EXPECT_FALSE(bm::is_united_system_name("ОЭС Центра, ЭС Москвы"));
  // Footnote marks are cut from the end, whether written as "1)" or as a raised digit.
  EXPECT_EQ(bm::clean_sipr_name("Республика Коми 1)"), "Республика Коми");
  EXPECT_EQ(bm::clean_sipr_name("Кубань²"), "Кубань");
}

}  // namespace
}  // namespace velto::test
