#pragma once
// The table BalancePowerRM: one row per model of a run with the power of the panel's area, emptied
// before the models, appended in each model's process and folded into the sheet "Баланс мощности РМ".

#include <optional>
#include <string>
#include <vector>

#include "core/table/data_table.h"
#include "domain/calc/bm/balance_power_calculator.h"

namespace velto::rastr {
class RastrModelGOST;
}

namespace velto::bm {

// What the model collection reads of the panel "БМ".
struct RmAreaChoice {
  std::string scope;   // RM_SCOPE; empty means "Районы"
  std::string number;  // RM_TABLE_SAMPLE
};

// Appends the model's row (the work database takes the process lock); nothing (with a warning) without a number or a power.
void collect_balance_power_from_rm(rastr::RastrModelGOST& rm, const RmAreaChoice& choice);
// Replaces the table by an empty one with its nine columns.
void clear_balance_power_rm();

struct RmSheetRows {
  std::vector<std::string> year_columns;
  std::vector<BalancePowerRow> rows;
};

// The model sheet's rows from the table as read; nothing (logged) for an empty table, no years or a
// missing column.
std::optional<RmSheetRows> fold_balance_power_rm(const DataTable& table);
std::optional<RmSheetRows> fold_balance_power_rm();

}  // namespace velto::bm
