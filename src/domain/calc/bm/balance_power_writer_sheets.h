#pragma once
// The layout of a balance sheet of "Баланс мощности.xlsx": optional title, a header row of years, one
// row per balance row, the coefficient summary and the explanatory lines under it.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/calc/bm/balance_power_calculator.h"

namespace velto::xlsx {
class Worksheet;
struct Style;
}

namespace velto::bm {

inline constexpr const char* VALUE_FORMAT = "#,##0.00";
inline constexpr const char* SUMMARY_FORMAT = "#,##0.0000";
inline constexpr double LABEL_WIDTH = 45;
inline constexpr double YEAR_WIDTH = 14;

xlsx::Style header_style();
xlsx::Style label_style(bool bordered = true);
xlsx::Style value_style(const char* number_format, bool bordered = true);
// Bold, left, centred vertically, wrapped: the title of a sheet.
xlsx::Style title_style();

// " на 2025 г.", " на 2025-2031 гг." or empty, from the years the headers give.
std::string years_text(const std::vector<std::string>& headers);

// Writes a title in A1 (merged over the year columns) when `bp_name` is not empty, then the table.
void write_balance_sheet(xlsx::Worksheet& ws, const std::vector<std::string>& headers,
                         const std::vector<BalancePowerRow>& rows, const std::string& bp_name = {},
                         const CoeffSummary& coeff_summary = {}, const std::vector<std::string>& chain_descriptions = {});
// The header row at `header_row` and the rows under it, with the column widths; gives the last row.
std::uint32_t write_balance_table(xlsx::Worksheet& ws, std::uint32_t header_row, const std::vector<std::string>& headers,
                                  const std::vector<BalancePowerRow>& rows);
// A1 as a title merged across `columns` columns.
void write_sheet_title(xlsx::Worksheet& ws, const std::string& title, std::size_t columns);

}  // namespace velto::bm
