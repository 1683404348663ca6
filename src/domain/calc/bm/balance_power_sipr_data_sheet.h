#pragma once
// The sheet "Данные СИПР": the chosen entity copied from the SIPR workbook with its headings and
// formats, or rebuilt from the entry when the workbook cannot give it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "domain/calc/bm/models.h"

namespace velto::xlsx {
class Workbook;
}

namespace velto::bm {

inline constexpr std::string_view SHEET_SIPR_DATA = "Данные СИПР";

// True when the sheet was made from the workbook; every failure is logged and gives false. Formula cells
// arrive as the values the workbook last calculated, so that the chart sheet gets numbers.
bool copy_sipr_entry_from_file(xlsx::Workbook& wb, const std::filesystem::path& sipr_source_path,
                               std::string_view entry_name);
void write_sipr_entry_sheet(xlsx::Workbook& wb, const std::vector<std::string>& year_columns,
                            const BalancePowerEntry& entry);

}  // namespace velto::bm
