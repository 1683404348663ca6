#pragma once
// The PNG line chart of the power balance for the note: reported and forecast series over the years.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velto::bm {

struct BmChartText {
  std::string y_label;
  std::string title;
  std::string legend_report = "Отчетный максимум нагрузки";
  std::string legend_forecast = "Прогнозный максимум нагрузки";
};

// True when the file was written; both series empty (after dropping missing values) gives false.
bool build_bm_chart_png(const std::filesystem::path& path_out, const std::vector<std::string>& years_report,
                        const std::vector<std::optional<double>>& values_report,
                        const std::vector<std::string>& years_forecast,
                        const std::vector<std::optional<double>>& values_forecast, const BmChartText& text);

// A year label as the chart shows it: four digits when it has exactly four, else without "г."/"г".
std::string chart_year_label(const std::string& label);

}  // namespace velto::bm
