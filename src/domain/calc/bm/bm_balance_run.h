#pragma once
// The SIPR half of the panel "БМ" before the models: the chosen records found by name, the balance
// computed, "Баланс мощности.xlsx" and "bm_result.json" written.

#include <filesystem>
#include <optional>
#include <string>

#include "domain/calc/bm/bm_result.h"
#include "domain/calc/bm/models.h"

namespace velto::bm {

using velto::BALANCE_POWER_FILE;

struct BmPanelChoice {
  std::string oes;
  std::string coeff_temp;
  std::string coeff_and_temp;
  std::string balance_power_sipr;
};

struct BmRunFiles {
  std::filesystem::path workbook;
  std::filesystem::path result_json;
  std::optional<std::filesystem::path> sipr_source;
};

// Fails (logged) on a name that is not found, an OES no group carries or a calculation error; a failure
// to write the JSON file is only logged.
BmCalculationResult write_sipr_balance(const BmPanelChoice& choice, const PowerCoefficientsData& coefficients,
                                       const CoeffAndTempData& coeff_and_temp, const BalancePowerSiprData& sipr,
                                       const BmRunFiles& files);

}  // namespace velto::bm
