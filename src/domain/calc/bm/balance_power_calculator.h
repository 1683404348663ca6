#pragma once
// The SIPR maximum of one power system brought to the design temperatures: the nine rows of the table
// "Баланс мощности", the coefficient summary and the lines that explain each row.

#include <string>
#include <utility>
#include <vector>

#include "domain/calc/bm/models.h"

namespace velto::bm {

struct BalancePowerRow {
  std::string label;
  std::vector<MaybeNumber> values;  // one per year column
  bool operator==(const BalancePowerRow&) const = default;
};

using CoeffSummary = std::vector<std::pair<std::string, MaybeNumber>>;

// ValueError for a missing temperature or coefficient (tested before anything is computed) and for a
// temperature outside the block's ranges.
std::vector<BalancePowerRow> calculate_balance_power(const CoeffDataBlock& coeff_block, const CoeffAndTempEntry& ct_entry,
                                                     const BalancePowerEntry& bp_entry);
std::vector<std::string> get_chain_descriptions(const CoeffAndTempEntry& ct_entry);
CoeffSummary coeff_summary(const CoeffDataBlock& coeff_block, const CoeffAndTempEntry& ct_entry);

// Shortest general form with at most six significant digits: -15.6, -32, 35.
std::string short_number(double value);
// Halves to the even number; up to the next multiple of 5.
double round_to_whole(double value);
double ceil_to_five(double value);

}  // namespace velto::bm
