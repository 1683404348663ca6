/*
 * Drives the whole run from the panel choice to the two output files, and checks that a bad choice
 * stops it before the workbook is made. worked_reference() writes and parses the three input
 * workbooks once. The failing runs come first, because the later check for an absent workbook only
 * means something before the good run.
 */
#include "domain/calc/bm/bm_balance_run.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "core/error/error.h"
#include "domain/calc/bm/parsers.h"
#include "support/bm_reference_workbooks.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

struct Reference {
  bm::PowerCoefficientsData coefficients;
  bm::CoeffAndTempData coeff_and_temp;
  bm::BalancePowerSiprData sipr;
};

Reference worked_reference(const std::filesystem::path& data_co) {
  write_bm_worked_example(data_co);
  return {bm::parse_power_coefficients(data_co / velto::text::to_path(BM_COEFFICIENTS_FILE)),
          bm::parse_coeff_and_temp(data_co / velto::text::to_path(BM_COEFF_AND_TEMP_FILE)), bm::parse_balance_power_sipr(data_co / BM_SIPR_FILE)};
}

// Gives the error text, or an empty string if the run succeeds. A successful run writes its files,
// so the choices passed here are meant to fail.
std::string failure(const Reference& ref, const bm::BmPanelChoice& choice, const bm::BmRunFiles& files) {
  try {
    bm::write_sipr_balance(choice, ref.coefficients, ref.coeff_and_temp, ref.sipr, files);
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

TEST(BmBalanceRun, WritesWorkbookAndResultOrFailsBeforeWriting) {
  TempDir dir;
  Reference ref = worked_reference(dir / "data_co");
  // The folder "run" and the one inside it do not exist beforehand; the run has to create them.
  const bm::BmRunFiles files{dir / "run" / "Баланс мощности.xlsx", dir / "run" / "Данные" / "bm_result.json",
                             dir / "data_co" / BM_SIPR_FILE};
  const bm::BmPanelChoice good{BM_EXAMPLE_OES, BM_EXAMPLE_SYSTEM, BM_EXAMPLE_SYSTEM, BM_EXAMPLE_SIPR};

  EXPECT_EQ(failure(ref, {"ОЭС Сибири", BM_EXAMPLE_SYSTEM, BM_EXAMPLE_SYSTEM, BM_EXAMPLE_SIPR}, files),
            "ОЭС «ОЭС Сибири» не найдена");
  EXPECT_EQ(failure(ref, {BM_EXAMPLE_OES, "ЭС Другая", BM_EXAMPLE_SYSTEM, BM_EXAMPLE_SIPR}, files),
            "Не найден элемент «ЭС Другая» в коэффициенты зависимости. Доступные: ['ЭС Пример']");
  // The coldest range starts above the design winter temperature.
  Reference warm = ref;
  // The change is made to a copy, so ref still works for the good run. With the lower bound at
  // -30, the winter temperature of -32 falls outside the ranges.
  warm.coefficients.groups[0].energy_systems[0].main_block.ranges[0].lower_bound = -30;
  EXPECT_EQ(failure(warm, good, files), "Температура -32.0°C вне диапазонов для «ЭС Пример»: [-30.0; 40.0]");
  EXPECT_FALSE(std::filesystem::exists(files.workbook));

  const bm::BmCalculationResult result = bm::write_sipr_balance(good, ref.coefficients, ref.coeff_and_temp, ref.sipr, files);
  EXPECT_TRUE(std::filesystem::exists(files.workbook));
  // The returned result must equal the one read back from the JSON file, member by member.
  EXPECT_EQ(bm::read_bm_result(files.result_json), result);
  EXPECT_EQ(result.bp_entry.fact_year_labels, (std::vector<std::string>{"2023 г.", "2024 г."}));
  EXPECT_EQ(result.year_columns.size(), 7u);
}

}  // namespace
}  // namespace velto::test
