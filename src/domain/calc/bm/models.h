#pragma once
// Reference data of the power balance, as the readers of the three operator workbooks fill it. A
// number that a cell lacks (empty, not numeric) is an explicit absence.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::bm {

using MaybeNumber = std::optional<double>;

// One temperature range of a coefficient block: from, to (°C) and kt in per cent of power per °C.
struct TempRangeCoeff {
  double lower_bound = 0;
  double upper_bound = 0;
  double coefficient = 0;
};

// The coefficient block of one energy system, or of a territory ("ЭС — территория").
struct CoeffDataBlock {
  std::string name;
  std::vector<TempRangeCoeff> ranges;  // workbook column order, coldest first
  // The power brought from t_src to t_target across the ranges (balance_power_calculator.cpp);
  // ValueError without ranges or for a temperature outside them.
  double calc_power(double p_src, double t_src, double t_target) const;
};

struct EnergySystemGroup {
  std::string name;
  CoeffDataBlock main_block;
  std::vector<CoeffDataBlock> sub_entries;
  // The main block, then the territories.
  std::vector<CoeffDataBlock> all_blocks() const;
};

struct OESGroup {
  std::string name;
  std::vector<EnergySystemGroup> energy_systems;
};

struct PowerCoefficientsData {
  std::vector<OESGroup> groups;
  std::vector<std::string> oes_names() const;
  // The blocks of every energy system of that OES; KeyError "ОЭС «{name}» не найдена".
  std::vector<CoeffDataBlock> get_entries_for_oes(std::string_view oes_name) const;
};

// One row of the coefficient-and-temperature workbook (columns C to AO).
struct CoeffAndTempEntry {
  std::string name;
  std::vector<MaybeNumber> coefficients;         // 8: C..J
  std::vector<MaybeNumber> temp_winter_control;  // 6: K..P, index 5 the average
  std::vector<MaybeNumber> temp_summer_control;  // 6: Q..V
  std::vector<MaybeNumber> temp_winter_max;      // 6: W..AB
  std::vector<MaybeNumber> temp_summer_min;      // 6: AC..AH
  std::vector<MaybeNumber> temp_singles;         // 7: AI..AO
};

struct CoeffAndTempESGroup {
  std::string name;
  CoeffAndTempEntry main_entry;
  std::vector<CoeffAndTempEntry> sub_entries;
  std::vector<CoeffAndTempEntry> all_entries() const;
};

struct CoeffAndTempOESGroup {
  std::string name;
  std::vector<CoeffAndTempESGroup> energy_systems;
};

struct CoeffAndTempData {
  std::vector<CoeffAndTempOESGroup> groups;
  std::vector<std::string> oes_names() const;
  std::vector<CoeffAndTempEntry> get_entries_for_oes(std::string_view oes_name) const;
};

// Balance indicators of one power system or region, one value per forecast year column.
struct BalancePowerEntry {
  std::string name;
  std::vector<MaybeNumber> energy_consumption;     // million kWh
  std::vector<MaybeNumber> max_power_consumption;  // MW
  std::vector<MaybeNumber> installed_capacity;     // MW
  std::vector<std::string> fact_year_labels;       // at most the last two fact years
  std::vector<MaybeNumber> fact_energy_last2;
  std::vector<MaybeNumber> fact_max_power_last2;

  bool operator==(const BalancePowerEntry&) const = default;
};

struct BalancePowerSiprData {
  std::vector<std::string> year_columns;
  std::vector<BalancePowerEntry> entries;  // file order, no hierarchy
  std::vector<std::string> entry_names() const;
};

}  // namespace velto::bm
