#pragma once
// The workbook "Баланс мощности.xlsx": the SIPR balance at design temperatures with its energy sheet,
// the SIPR data and chart sheets, and later the sheet of powers read from the models.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "domain/calc/bm/balance_power_calculator.h"
#include "domain/calc/bm/models.h"

namespace velto::bm {

inline constexpr const char* SHEET_BM_SIPR = "Баланс мощности СИПР";
inline constexpr const char* SHEET_BALANCE_EE = "Баланс ЭЭ";
inline constexpr const char* SHEET_BALANCE_RM = "Баланс мощности РМ";

struct BalancePowerWorkbook {
  std::vector<std::string> year_columns;
  std::vector<BalancePowerRow> rows;
  std::string sheet_name = SHEET_BM_SIPR;
  std::optional<std::vector<MaybeNumber>> energy_consumption;
  std::string bp_name;
  CoeffSummary coeff_summary;
  std::vector<std::string> chain_descriptions;
  std::optional<BalancePowerEntry> sipr_entry;
  std::optional<std::filesystem::path> sipr_source_path;
};

// A new workbook at `path` (its folder made); the SIPR data and chart sheets never fail it.
std::filesystem::path write_balance_power_xlsx(const std::filesystem::path& path, const BalancePowerWorkbook& content);
// Adds or replaces the model sheet as the last sheet, in the workbook at `path` or a new one.
std::filesystem::path add_balance_power_rm_sheet(const std::filesystem::path& path,
                                                 const std::vector<std::string>& year_columns,
                                                 const std::vector<BalancePowerRow>& rows,
                                                 const std::string& sheet_name = SHEET_BALANCE_RM);

}  // namespace velto::bm
