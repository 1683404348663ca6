#pragma once
// The rules the binding of equipment rows to model nodes and its AI pass share: how a row's district,
// territory and voltage cells narrow the candidate nodes, the voltage a row gets when its cell is
// blank, the key under which a row's result is cached, and the cache itself.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/table/data_table.h"

namespace velto::tkz {

// The candidate table's copy of the node voltage, under the title the rows use.
inline constexpr const char* CANDIDATE_UNOM_COLUMN = "Uном., кВ";

struct FoundNode {
  std::int64_t ny = 0;
  std::string dname;
  double uhom = 0;
  double score = 0;

  // "ny=…, dname=…, uhom=…, score=…" for log lines.
  std::string repr() const;
};

// Lookup key → the node found for it, or no value for "nothing found". One per binding call.
using MatchCache = std::map<std::string, std::optional<FoundNode>>;

// The row's cell of the column, or none when the sheet has no such column.
std::optional<Value> cell_of(const RowView& row, const std::string& column);
// A number, or a text of one (blanks around it allowed, decimal point only).
std::optional<double> real_number(const Value& value);

// Blank (empty or blanks only) or zero.
bool is_blank_or_zero(const Value& cell);

// The whole numbers a district or territory cell restricts to: "1,2" gives {1, 2}, 3 gives {3}; no
// value (no filter) for a blank or 0 cell and for a cell of which any part is not a whole number.
std::optional<std::vector<std::int64_t>> whole_number_filter(const Value& cell);
// The voltages a voltage cell restricts to, read as reals: "110,35" gives {110, 35}, "6,3" {6, 3};
// no value for a blank or 0 cell and for text that is not a number ("110 кВ").
std::optional<std::vector<double>> voltage_filter(const Value& cell);

// The binding's voltage step, as the cell it leaves: the row's voltage cell as it is when not blank or
// 0; otherwise the class that find_unom gives the type and connection columns the sheet has when they
// all agree, empty when they all find none, and the cell unchanged when they disagree (no class
// counts as an answer).
Value binding_voltage(const RowView& row);

// The row's name (trimmed), its "na" and "npa" cells where the sheet has them, and the voltage the
// binding step gives it.
std::string lookup_key(const RowView& row, const Value& voltage);

}  // namespace velto::tkz
