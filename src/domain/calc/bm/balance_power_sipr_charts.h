#pragma once
// The sheet "Диаграмма СИПР": the SIPR indicators of "Данные СИПР" as a chart table and native line
// charts, fact years drawn apart from estimate and forecast years when the source tells them apart.

#include <optional>
#include <string_view>
#include <vector>

namespace velto::xlsx {
class Workbook;
}

namespace velto::bm {

inline constexpr std::string_view SHEET_SIPR_CHARTS = "Диаграмма СИПР";
inline constexpr double SPLIT_THRESHOLD = 0.3;
inline constexpr unsigned CHART_ROW_SPAN = 30;

// Adds the sheet as the last one when "Данные СИПР" exists and reads; otherwise changes nothing.
void add_sipr_charts_sheet(xlsx::Workbook& wb);

// Whether maximum power and installed capacity get charts of their own: either has no positive value,
// or their averages differ by more than SPLIT_THRESHOLD of the larger one.
bool split_power_charts(const std::vector<std::optional<double>>& max_power,
                        const std::vector<std::optional<double>>& installed);

}  // namespace velto::bm
