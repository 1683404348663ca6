#pragma once
// The three reference workbooks of the power balance in their operator layouts, small enough to read
// at a glance: two united systems ("ОЭС Центра", "ОЭС Юга"), each with "ЭС Пограничная", and two
// SIPR entries.

#include <filesystem>

namespace velto::test {

inline constexpr const char* BM_COEFFICIENTS_FILE =
    "Коэффициенты_зависимости_изменения_максимума_потребления_мощности_энергосистем.xlsx";
inline constexpr const char* BM_COEFF_AND_TEMP_FILE = "Значения_коэффициентов_и_расчетных_температур_энергосистем.xlsx";
inline constexpr const char* BM_SIPR_FILE = "balance_power_sipr.xlsx";

void write_bm_coefficients(const std::filesystem::path& file);
void write_bm_coeff_and_temp(const std::filesystem::path& file);
void write_bm_sipr(const std::filesystem::path& file);
// The worked example of the balance: "ОЭС Центра" / "ЭС Пример" with ranges [-50; -20] kt 1.0,
// [-20; 0] kt 0.7, [0; 40] kt 0.4 and its design temperatures, and the SIPR entry "Пример" with fact years
// 2023, 2024 and p = 1000 MW in every forecast year 2025 to 2031 (a merged "Прогноз" over them).
inline constexpr const char* BM_EXAMPLE_OES = "ОЭС Центра";
inline constexpr const char* BM_EXAMPLE_SYSTEM = "ЭС Пример";
inline constexpr const char* BM_EXAMPLE_SIPR = "Пример";
void write_bm_worked_example(const std::filesystem::path& data_co);
// All three into `data_co`, which is made when missing.
void write_bm_reference_workbooks(const std::filesystem::path& data_co);

}  // namespace velto::test
