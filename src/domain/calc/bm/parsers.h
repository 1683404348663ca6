#pragma once
// Readers of the three reference workbooks of the power balance. Each refuses a missing file with
// FileNotFoundError "Файл не найден: {path}" and keeps no state between calls.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "domain/calc/bm/models.h"
#include "domain/calc/bm/sheet_rows.h"

namespace velto::bm {

// One sheet, hierarchy in column A, three-row blocks of ranges in C..I. ValueError for a file that is no
// workbook, a sheet count other than one, or a block cut short.
PowerCoefficientsData parse_power_coefficients(const std::filesystem::path& path);
// Five heading rows, hierarchy in column B, one row per system or territory in C..AO.
CoeffAndTempData parse_coeff_and_temp(const std::filesystem::path& path);
// A header row with "Энергосистема" in column A, three rows per entity; ValueError without a header.
BalancePowerSiprData parse_balance_power_sipr(const std::filesystem::path& path);

// Header row and first row of the entity whose cleaned name is `entry_name` (none when absent), from 0.
std::pair<std::size_t, std::optional<std::size_t>> get_sipr_header_and_entry_row(const std::filesystem::path& path,
                                                                                 std::string_view entry_name);
// The same from the rows of the SIPR sheet already read.
std::pair<std::size_t, std::optional<std::size_t>> get_sipr_header_and_entry_row(const SheetRows& rows,
                                                                                 std::string_view entry_name);

// Column A of the SIPR workbook without its footnote mark and superscripts.
std::string clean_sipr_name(std::string_view name);

}  // namespace velto::bm
