/*
 * Supplies the note with three callbacks that read the result file, read the SIPR workbook and
 * draw the chart, converting between the types of the calculation and those of the note. The
 * callbacks capture nothing, and errors from the readers pass through to whoever calls them.
 */
#include "domain/calc/bm/bm_note_sources.h"

#include "domain/calc/bm/bm_chart_png.h"
#include "domain/calc/bm/bm_result.h"
#include "domain/calc/bm/parsers.h"

namespace velto::bm {
namespace {

// The values are matched by position, so their order must follow BmSiprFacts. The year columns
// belong to the whole workbook or result and are passed in beside the entry; installed capacity is
// not handed on.
notes::BmSiprFacts facts_of(const BalancePowerEntry& entry, const std::vector<std::string>& year_columns) {
  return {entry.name,           year_columns,          entry.energy_consumption, entry.max_power_consumption,
          entry.fact_year_labels, entry.fact_energy_last2, entry.fact_max_power_last2};
}

}  // namespace

notes::BmNoteSources bm_note_sources() {
  notes::BmNoteSources sources;
  sources.read_result_file = [](const std::filesystem::path& path) {
    const BmCalculationResult result = read_bm_result(path);
    return facts_of(result.bp_entry, result.year_columns);
  };
  sources.read_sipr_workbook = [](const std::filesystem::path& path) {
    const BalancePowerSiprData data = parse_balance_power_sipr(path);
    std::vector<notes::BmSiprFacts> entries;
    for (const BalancePowerEntry& entry : data.entries) entries.push_back(facts_of(entry, data.year_columns));
    return entries;
  };
  sources.draw_chart = [](const std::filesystem::path& path, const notes::BmChartSeries& series) {
    BmChartText text;
    // The title stays empty, so the plot begins at 30 pixels from the top instead of 67.5.
    text.y_label = series.y_label;
    text.legend_report = series.legend_report;
    text.legend_forecast = series.legend_forecast;
    return build_bm_chart_png(path, series.years_report, series.values_report, series.years_forecast,
                              series.values_forecast, text);
  };
  return sources;
}

}  // namespace velto::bm
