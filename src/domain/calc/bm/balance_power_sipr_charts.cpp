/*
 * Adds a sheet with a yearly table and line charts drawn from it, using figures read back from the
 * SIPR data sheet. add_sipr_charts_sheet reads the figures and build_sheet writes the table, then
 * creates charts that refer to its cells. The column numbers given to series must therefore match
 * the layout written just before. split_power_charts decides whether maximum and installed power
 * share a chart. An exception while charts are built is reported and leaves the table in place.
 */
#include "domain/calc/bm/balance_power_sipr_charts.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/bm/balance_power_sipr_data_sheet.h"
#include "domain/calc/bm/balance_power_sipr_sheet_reader.h"

namespace velto::bm {
namespace {

const std::shared_ptr<spdlog::logger>& balance_power_sipr_charts_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.balance_power_sipr_charts");
  return instance;
}

constexpr const char* COLOR_MAX_POWER = "6B4E9B";
constexpr const char* COLOR_INSTALLED = "2980B9";
// Shared by the forecast lines of all three quantities; in the joint chart the marker shape tells
// the two power forecasts apart.
constexpr const char* COLOR_FORECAST = "E74C3C";
constexpr const char* COLOR_ENERGY = "27AE60";

constexpr const char* TITLE_MAX_POWER = "Максимум потребления мощности, МВт";
constexpr const char* TITLE_INSTALLED = "Установленная мощность электростанций, МВт";
constexpr const char* TITLE_ENERGY = "Потребление электрической энергии, млн кВт·ч";
constexpr const char* TITLE_JOINT = "Баланс мощности СИПР";

void report(const std::string& log_line, const std::string& console_line) {
  balance_power_sipr_charts_logger()->info(log_line);
  fmt::print("БМ: {}\n", console_line);
}

// Missing, zero and negative values are left out of both sum and count: {100, none, 0, 200} gives
// 150. With no positive value the result is empty, which also avoids dividing by zero.
std::optional<double> average_of_positive(const std::vector<std::optional<double>>& values) {
  double sum = 0;
  int count = 0;
  for (const auto& value : values)
    if (value && *value > 0) {
      sum += *value;
      ++count;
    }
  return count ? std::optional<double>(sum / count) : std::nullopt;
}

// A missing figure gives an empty cell value instead of 0, which would draw as a real point.
xlsx::CellValue whole(const std::optional<double>& value) {
  return value ? xlsx::CellValue(text::round_half_even(*value, 0)) : xlsx::CellValue();
}

// Keeps the fraction, which the energy chart shows through its "#,##0.0" format.
xlsx::CellValue as_read(const std::optional<double>& value) {
  return value ? xlsx::CellValue(*value) : xlsx::CellValue();
}

// One styled series of column `col` (1-based) of the chart table.
xlsx::LineSeries series(const xlsx::Worksheet& ws, std::uint32_t col, std::uint32_t last_row, const char* rgb,
                        const char* symbol, bool dashed) {
  xlsx::LineSeries out;
  // The title is taken from the heading cell in row 1, so the table must be written before this is
  // called.
  out.title = xlsx::to_display_text(ws.value(1, col));
  out.values = {{2, col}, {last_row, col}};
  out.line_rgb = rgb;
  // Widths are in EMU, 12700 to a point, so this is just under 2 points; the 6350 of the grid
  // lines is half a point.
  out.line_width_emu = 25000;
  if (dashed) out.dash = "dash";
  out.marker = xlsx::SeriesMarker{symbol, 7, rgb, rgb};
  out.smooth = true;
  out.value_labels = true;
  return out;
}

xlsx::LineChart chart(const char* title, std::uint32_t last_row, std::uint32_t anchor_row,
                      std::vector<xlsx::LineSeries> all, const char* number_format = "#,##0") {
  xlsx::LineChart out;
  out.title = title;
  // The categories are the years in column 1 and cover the same rows, 2 to last_row, as the values
  // of each series.
  out.categories = xlsx::CellRangeRef{{2, 1}, {last_row, 1}};
  out.series = std::move(all);
  out.anchor = {anchor_row, 1};
  out.width_cm = 28;
  out.height_cm = 15;
  out.style = 10;
  out.legend_position = "b";
  out.legend_overlay = true;
  const xlsx::GridLines grid{"BFBFBF", 6350};
  out.value_axis = {number_format, false, "out", "none", "nextTo", grid};
  out.category_axis = {"General", true, "out", "none", "low", grid};
  return out;
}

// `values` points into the SiprSheetData being drawn, which must outlive the column.
struct Column {
  const char* heading;
  const std::vector<std::optional<double>>* values;
  bool rounded;
};

void build_sheet(xlsx::Workbook& wb, const SiprSheetData& data) {
  xlsx::Worksheet& ws = wb.add_sheet(SHEET_SIPR_CHARTS);
  // Decided on the figures as read, before they are rounded for the cells.
  const bool split = split_power_charts(data.max_power, data.installed);
  // One non-empty group is enough to switch the whole table to the layout with separate fact and
  // forecast columns.
  const bool grouped = std::any_of(data.groups.begin(), data.groups.end(), [](const auto& g) { return !g.empty(); });
  const bool with_energy = std::any_of(data.energy.begin(), data.energy.end(), [](const auto& v) { return v.has_value(); });
  const std::size_t n = data.years.size();
  // Row 1 holds the headings, so ten years fill rows 2 to 11. The value vectors, and groups in the
  // grouped layout, must hold at least n entries because they are indexed by year position.
  const std::uint32_t last_row = static_cast<std::uint32_t>(n + 1);
  ws.set_value(1, 1, std::string("Год"));
  for (std::size_t i = 0; i < n; ++i) ws.set_value(static_cast<std::uint32_t>(i + 2), 1, data.years[i]);
  const std::vector<Column> columns{{"Максимум потребления", &data.max_power, true},
                                    {"Установленная мощность", &data.installed, true},
                                    {"Потребление эл. энергии", &data.energy, false}};
  if (grouped) {
    std::optional<std::size_t> last_fact;
    for (std::size_t i = 0; i < n; ++i)
      if (data.groups[i] == "Факт") last_fact = i;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // Each quantity takes two neighbouring columns: 2 and 3 for the maximum, 4 and 5 for
      // installed power, 6 and 7 for energy. The series calls below rely on these numbers.
      const auto fact_col = static_cast<std::uint32_t>(2 + 2 * c);
      ws.set_value(1, fact_col, std::string(columns[c].heading) + " (Факт)");
      ws.set_value(1, fact_col + 1, std::string(columns[c].heading) + " (Оценка/Прогноз)");
      for (std::size_t i = 0; i < n; ++i) {
        const auto& value = (*columns[c].values)[i];
        const xlsx::CellValue cell = columns[c].rounded ? whole(value) : as_read(value);
        const auto row = static_cast<std::uint32_t>(i + 2);
        const bool fact = data.groups[i] == "Факт";
        if (fact) ws.set_value(row, fact_col, cell);
        // The last fact year goes into both columns so that the forecast line starts where the
        // fact line ends. With facts for 2022 to 2024 and a forecast for 2025, the forecast column
        // holds 2024 and 2025. If there is no fact year, last_fact is empty and equals no index.
        if (!fact || i == last_fact) ws.set_value(row, fact_col + 1, cell);
      }
    }
  } else {
    // Without groups each quantity has one column, 2 to 4, headed by the same text as its own
    // chart.
    const char* headings[] = {TITLE_MAX_POWER, TITLE_INSTALLED, TITLE_ENERGY};
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const auto col = static_cast<std::uint32_t>(2 + c);
      ws.set_value(1, col, std::string(headings[c]));
      for (std::size_t i = 0; i < n; ++i) {
        const auto& value = (*columns[c].values)[i];
        ws.set_value(static_cast<std::uint32_t>(i + 2), col, columns[c].rounded ? whole(value) : as_read(value));
      }
    }
  }
  // Covers the charts alone: the table is already written, and charts added before an exception
  // stay on the sheet.
  try {
    // Leaves one blank row under the table: with last_row 11 the first chart starts at row 13.
    std::uint32_t anchor = last_row + 2;
    // Moves the anchor down after each chart. The argument is built before the call, so it still
    // sees the current anchor. CHART_ROW_SPAN has to cover the 15 cm chart height, or the charts
    // would overlap.
    const auto place = [&](xlsx::LineChart&& made) {
      ws.add_line_chart(made);
      anchor += CHART_ROW_SPAN;
    };
    if (grouped) {
      auto max_fact = series(ws, 2, last_row, COLOR_MAX_POWER, "circle", false);
      auto max_forecast = series(ws, 3, last_row, COLOR_FORECAST, "circle", true);
      auto inst_fact = series(ws, 4, last_row, COLOR_INSTALLED, "square", false);
      auto inst_forecast = series(ws, 5, last_row, COLOR_FORECAST, "square", true);
      if (split) {
        place(chart(TITLE_MAX_POWER, last_row, anchor, {max_fact, max_forecast}));
        place(chart(TITLE_INSTALLED, last_row, anchor, {inst_fact, inst_forecast}));
      } else {
        place(chart(TITLE_JOINT, last_row, anchor, {max_fact, max_forecast, inst_fact, inst_forecast}));
      }
      // The energy columns are written in any case, but a chart is added only if at least one year
      // has a value.
      if (with_energy)
        place(chart(TITLE_ENERGY, last_row, anchor,
                    {series(ws, 6, last_row, COLOR_ENERGY, "triangle", false),
                     series(ws, 7, last_row, COLOR_FORECAST, "triangle", true)},
                    "#,##0.0"));
      if (split) report("Лист «Диаграмма СИПР»: 2 диаграммы с Факт/Прогноз", "лист «Диаграмма СИПР» (2 диаграммы, Факт/Прогноз)");
      else report("Лист «Диаграмма СИПР»: объединённая с Факт/Прогноз", "лист «Диаграмма СИПР» (объединённая, Факт/Прогноз)");
    } else {
      auto max_power = series(ws, 2, last_row, COLOR_MAX_POWER, "circle", false);
      auto installed = series(ws, 3, last_row, COLOR_INSTALLED, "square", false);
      if (split) {
        place(chart(TITLE_MAX_POWER, last_row, anchor, {max_power}));
        place(chart(TITLE_INSTALLED, last_row, anchor, {installed}));
      } else {
        place(chart(TITLE_JOINT, last_row, anchor, {max_power, installed}));
      }
      if (with_energy)
        place(chart(TITLE_ENERGY, last_row, anchor, {series(ws, 4, last_row, COLOR_ENERGY, "triangle", false)},
                    "#,##0.0"));
      if (split) report("Лист «Диаграмма СИПР»: 2 раздельные диаграммы", "лист «Диаграмма СИПР» (2 диаграммы)");
      else report("Лист «Диаграмма СИПР»: объединённая диаграмма", "лист «Диаграмма СИПР» (объединённая)");
    }
  } catch (const std::exception& error) {
    balance_power_sipr_charts_logger()->warn("Ошибка диаграммы СИПР: {}\n{}", error.what(), format_traceback(error));
    fmt::print("БМ: ошибка диаграммы СИПР — {}\n", error.what());
  }
}

}  // namespace

// Compares the gap between the two averages with the larger one: 1000 and 800 give 200 / 1000 =
// 0.2, which is tested against SPLIT_THRESHOLD. Close averages share a chart.
bool split_power_charts(const std::vector<std::optional<double>>& max_power,
                        const std::vector<std::optional<double>>& installed) {
  const auto a = average_of_positive(max_power);
  const auto b = average_of_positive(installed);
  // A quantity without positive values has no average to compare, so the charts are kept apart.
  // Past this line both averages are above zero and the division is defined.
  if (!a || !b) return true;
  return std::abs(*a - *b) / std::max(*a, *b) > SPLIT_THRESHOLD;
}

void add_sipr_charts_sheet(xlsx::Workbook& wb) {
  // A workbook without the data sheet is left as it is, with no message.
  if (!wb.has_sheet(SHEET_SIPR_DATA)) return;
  const std::optional<SiprSheetData> data = read_sipr_data_from_sheet(wb.sheet(SHEET_SIPR_DATA));
  if (!data) {
    const char* warning =
        "Диаграмма СИПР: не удалось прочитать данные с листа «Данные СИПР» — проверьте, что в файле есть строка "
        "«Наименование» и заполнены строки «Максимум потребления» / «Установленная мощность»";
    balance_power_sipr_charts_logger()->warn(warning);
    fmt::print("БМ: {}\n", warning);
    return;
  }
  // The chart sheet is created only after a successful read, so unreadable data does not leave an
  // empty sheet behind.
  build_sheet(wb, *data);
}

}  // namespace velto::bm
