#pragma once
// One power-balance calculation as the note reads it back, and its file "bm_result.json": members in a
// fixed order, UTF-8 unescaped, indent 2, null for a missing number; reading forgives missing members.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "domain/calc/bm/balance_power_calculator.h"
#include "domain/calc/bm/models.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::bm {

using velto::BM_RESULT_JSON_FILE;

struct BmCalculationResult {
  std::string oes_name;
  std::string coeff_name;
  std::string coeff_and_temp_name;
  std::string balance_power_sipr_name;
  std::vector<std::string> year_columns;
  BalancePowerEntry bp_entry;
  std::vector<BalancePowerRow> rows;
  CoeffSummary coeff_summary;
  std::vector<std::string> chain_descriptions;

  bool operator==(const BmCalculationResult&) const = default;
};

// The JSON text of the file and back (ValueError for text that is no JSON object).
std::string bm_result_to_json(const BmCalculationResult& result);
BmCalculationResult bm_result_from_json(std::string_view json);

// Written through a temporary file; OSError kinds pass on.
void write_bm_result(const std::filesystem::path& path, const BmCalculationResult& result);
BmCalculationResult read_bm_result(const std::filesystem::path& path);

}  // namespace velto::bm
