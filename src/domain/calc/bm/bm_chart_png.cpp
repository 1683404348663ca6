/*
 * Draws up to two year-labelled series as a line chart with cairo and saves it as a PNG cropped to
 * its drawn part. The entry point drops missing values first and stops early when nothing is left;
 * otherwise it draws on a canvas of fixed size, creates the target folder and writes the crop.
 * Drawing runs in a fixed order: value range, axis limits, plot area, grid, labels, series,
 * legend. Each step uses the geometry found before it, and later strokes cover earlier ones. Both
 * series share one list of year labels, so equal labels fall on the same vertical line.
 */
#include "domain/calc/bm/bm_chart_png.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"

namespace velto::bm {
namespace {

const std::shared_ptr<spdlog::logger>& bm_chart_png_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.bm_chart_png");
  return instance;
}

// 10 × 5 inches at 150 dots per inch; a point is 150/72 pixels.
constexpr int kWidth = 1500;
constexpr int kHeight = 750;
constexpr double kPt = 150.0 / 72.0;
constexpr const char* kFont = "DejaVu Sans";

struct Rgb {
  double r, g, b;
};
constexpr Rgb kReport{0x6B / 255.0, 0x4E / 255.0, 0x9B / 255.0};
constexpr Rgb kForecast{0xC0 / 255.0, 0x39 / 255.0, 0x2B / 255.0};

using Points = std::vector<std::pair<std::string, double>>;

// Pairs labels with values by index up to the shorter list. NaN is dropped like an absent value,
// since it has no place on the axis: years {2023 г., 2024 г.} with values {none, 5} leave the one
// point (2024, 5).
Points clean(const std::vector<std::string>& years, const std::vector<std::optional<double>>& values) {
  Points out;
  for (std::size_t i = 0; i < std::min(years.size(), values.size()); ++i)
    if (values[i] && !std::isnan(*values[i])) out.emplace_back(chart_year_label(years[i]), *values[i]);
  return out;
}

// Owns the canvas and its drawing context. The member order matters, because the context is
// created from the surface; release runs the other way round.
struct Surface {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void font(cairo_t* cr, double points, bool bold = false) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, points * kPt);
}

// Measures with the font now set on the context, so the font has to be chosen before the call. The
// advance also counts trailing spaces, which the inked width would leave out.
double text_width(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// The share of the text width that lies left of x: 0 starts the text at x, 0.5 centres it, 1 ends
// it there. The y is the baseline.
void text_at(cairo_t* cr, const std::string& text, double x, double y, double align) {
  cairo_move_to(cr, x - align * text_width(cr, text), y);
  cairo_show_text(cr, text.c_str());
}

// Round numbers for the value axis: about six steps of 1, 2 or 5 times a power of ten.
double nice_step(double span) {
  // The span must be above zero for the logarithm; draw ensures this with its margin. A span of
  // 1240 gives raw 206.7 and power 100; 100 and 200 are too small, so the step is 500.
  const double raw = span / 6;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double k : {1.0, 2.0, 5.0, 10.0})
    if (raw <= k * power) return k * power;
  return 10 * power;
}

std::string axis_number(double value, double step) {
  // Just enough decimals to tell neighbouring ticks apart: a step of 0.5 needs one, 0.02 needs
  // two, and steps from 1 up need none.
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
  return text::format_fixed(value, decimals);
}

// The drawn part of the picture (everything not white), with a small margin.
void save_cropped(cairo_surface_t* surface, const std::filesystem::path& path) {
  // Pending drawing has to reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // The bounds start inside out, so the first pixel that is not white sets all four.
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
  for (int y = 0; y < kHeight; ++y) {
    // Rows are found by the stride, which is in bytes and may include padding. RGB24 leaves the
    // top byte of each 32-bit pixel unused, hence the mask in the comparison.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < kWidth; ++x)
      if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  const int pad = 15;
  // The margin is clamped to the canvas: ink starting at x = 8 gives 0, not -7.
  left = std::max(0, left - pad);
  top = std::max(0, top - pad);
  right = std::min(kWidth - 1, right + pad);
  bottom = std::min(kHeight - 1, bottom + pad);
  cairo_surface_t* cropped = cairo_image_surface_create(CAIRO_FORMAT_RGB24, right - left + 1, bottom - top + 1);
  cairo_t* cr = cairo_create(cropped);
  // The negative offset puts the source pixel (left, top) at the origin of the smaller surface.
  cairo_set_source_surface(cr, surface, -left, -top);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The status is kept so that the cropped surface is released before a failed write is thrown.
  const cairo_status_t status = cairo_surface_write_to_png(cropped, text::path_text(path).c_str());
  cairo_surface_destroy(cropped);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
}

// Needs at least one point in the two series, which the caller checks; without one the value range
// would stay infinite.
void draw(cairo_t* cr, const Points& report, const Points& forecast, const BmChartText& text) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Years keep the order of first appearance, report before forecast, and are not sorted: 2022,
  // 2023 and then 2023, 2024 give 2022, 2023, 2024.
  std::vector<std::string> categories;
  for (const Points* series : {&report, &forecast})
    for (const auto& [year, value] : *series)
      if (std::find(categories.begin(), categories.end(), year) == categories.end()) categories.push_back(year);
  double low = INFINITY, high = -INFINITY;
  for (const Points* series : {&report, &forecast})
    for (const auto& [year, value] : *series) {
      low = std::min(low, value);
      high = std::max(high, value);
    }
  // A flat chart has no span of its own, so its margin comes from the value, at least 1. With
  // every value at 400 the margin is 20 and the axis runs from 380 to 420.
  const double margin = high > low ? (high - low) * 0.12 : std::max(1.0, std::abs(high) * 0.05);
  const double step = nice_step(high - low + 2 * margin);
  // The limits move outwards to whole steps. Values from 1000 to 2000 have a margin of 120 and a
  // step of 500, so the axis runs from 500 to 2500.
  const double axis_low = std::floor((low - margin) / step) * step;
  const double axis_high = std::ceil((high + margin) / step) * step;

  font(cr, 10);
  double label_width = 0;
  // The extra half step in the limit keeps the top tick when repeated addition drifts slightly
  // above axis_high. The widest label decides how far right the plot begins.
  for (double v = axis_low; v <= axis_high + step / 2; v += step) label_width = std::max(label_width, text_width(cr, axis_number(v, step)));
  const double plot_left = 40 + 14 * kPt + label_width;
  const double plot_right = kWidth - 30;
  const double plot_top = text.title.empty() ? 30 : 30 + 18 * kPt;
  const double plot_bottom = kHeight - 30 - 14 * kPt;
  // Years are spaced evenly by their place in the list, not by their number, so 2020 and 2025 can
  // be neighbours. Three years stand at 5, 50 and 95 % of the plot width; a single one stands in
  // the middle.
  const auto x_of = [&](const std::string& year) {
    const auto index = static_cast<double>(std::find(categories.begin(), categories.end(), year) - categories.begin());
    const double slots = std::max<double>(1, static_cast<double>(categories.size()) - 1);
    const double pad = (plot_right - plot_left) * 0.05;
    return categories.size() == 1 ? (plot_left + plot_right) / 2
                                   : plot_left + pad + index * (plot_right - plot_left - 2 * pad) / slots;
  };
  // The picture's y grows downwards, so axis_low maps to the bottom edge and larger values move
  // up.
  const auto y_of = [&](double v) { return plot_bottom - (v - axis_low) / (axis_high - axis_low) * (plot_bottom - plot_top); };

  // Dashed grid at 60 % opacity, axes, ticks.
  const double dashes[] = {6, 4};
  cairo_set_line_width(cr, 1);
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_source_rgba(cr, 0.69, 0.69, 0.69, 0.6);
  for (double v = axis_low; v <= axis_high + step / 2; v += step) {
    cairo_move_to(cr, plot_left, y_of(v));
    cairo_line_to(cr, plot_right, y_of(v));
  }
  for (const std::string& year : categories) {
    cairo_move_to(cr, x_of(year), plot_top);
    cairo_line_to(cr, x_of(year), plot_bottom);
  }
  cairo_stroke(cr);
  // The dash pattern stays set on the context until it is cleared; the frame and the series lines
  // must be solid.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, plot_left, plot_top, plot_right - plot_left, plot_bottom - plot_top);
  cairo_stroke(cr);
  font(cr, 10);
  for (double v = axis_low; v <= axis_high + step / 2; v += step) text_at(cr, axis_number(v, step), plot_left - 8, y_of(v) + 4 * kPt, 1);
  for (const std::string& year : categories) text_at(cr, year, x_of(year), plot_bottom + 14 * kPt, 0.5);
  // The y label, turned.
  cairo_save(cr);
  // After the quarter turn the text runs upwards, so it starts half its width below the middle of
  // the plot. The surrounding save and restore keep the turn away from later drawing.
  cairo_move_to(cr, 30 + 10 * kPt, (plot_top + plot_bottom) / 2 + text_width(cr, text.y_label) / 2);
  cairo_rotate(cr, -std::numbers::pi / 2);
  cairo_show_text(cr, text.y_label.c_str());
  cairo_restore(cr);
  if (!text.title.empty()) {
    font(cr, 12);
    text_at(cr, text.title, (plot_left + plot_right) / 2, 30 + 10 * kPt, 0.5);
  }

  // The line goes first, then the markers and the values on top of it. A year dropped for lack of
  // a value leaves no gap: the line joins the points on either side.
  const auto series = [&](const Points& points, Rgb color) {
    if (points.empty()) return;
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
    cairo_set_line_width(cr, 1.5 * kPt);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double x = x_of(points[i].first), y = y_of(points[i].second);
      i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    font(cr, 8);
    for (const auto& [year, value] : points) {
      const double x = x_of(year), y = y_of(value);
      cairo_arc(cr, x, y, 3 * kPt, 0, 2 * std::numbers::pi);
      cairo_fill(cr);
      text_at(cr, text::format_fixed(value, 0), x, y - 6 * kPt - 3 * kPt, 0.5);
    }
  };
  series(report, kReport);
  series(forecast, kForecast);

  // Legend in the lower right corner.
  std::vector<std::pair<std::string, Rgb>> entries;
  // A series without points gets no legend entry, and the box height follows the number of
  // entries.
  if (!report.empty()) entries.emplace_back(text.legend_report, kReport);
  if (!forecast.empty()) entries.emplace_back(text.legend_forecast, kForecast);
  font(cr, 10);
  double widest = 0;
  for (const auto& [label, color] : entries) widest = std::max(widest, text_width(cr, label));
  const double line_h = 16 * kPt;
  const double box_w = widest + 50 * kPt / 2 + 30;
  const double box_h = line_h * static_cast<double>(entries.size()) + 10;
  const double box_x = plot_right - box_w - 10, box_y = plot_bottom - box_h - 10;
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_rectangle(cr, box_x, box_y, box_w, box_h);
  // Filling keeps the path, so the same rectangle can be outlined below.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [label, color] = entries[i];
    const double y = box_y + 5 + line_h * (static_cast<double>(i) + 0.5);
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
    cairo_set_line_width(cr, 1.5 * kPt);
    cairo_move_to(cr, box_x + 10, y);
    cairo_line_to(cr, box_x + 10 + 20 * kPt, y);
    cairo_stroke(cr);
    cairo_arc(cr, box_x + 10 + 10 * kPt, y, 3 * kPt, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text_at(cr, label, box_x + 20 + 20 * kPt, y + 4 * kPt, 0);
  }
}

}  // namespace

std::string chart_year_label(const std::string& label) {
  std::string out(text::strip(label));
  std::string digits;
  // Bytes of Cyrillic letters in UTF-8 are never ASCII digits, so checking byte by byte is enough.
  // "2024 г." yields 2024, while a label with a fifth digit, such as a footnote number, goes on to
  // the suffix rule.
  for (const char c : out)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.size() == 4) return digits;
  for (const std::string_view ending : {"г.", "г"})
    if (out.ends_with(ending)) {
      out.resize(out.size() - ending.size());
      break;
    }
  return out;
}

// No points or no canvas gives false with a log entry; a failure to create the folder or write the
// PNG is thrown instead.
bool build_bm_chart_png(const std::filesystem::path& path_out, const std::vector<std::string>& years_report,
                        const std::vector<std::optional<double>>& values_report,
                        const std::vector<std::string>& years_forecast,
                        const std::vector<std::optional<double>>& values_forecast, const BmChartText& text) {
  const Points report = clean(years_report, values_report);
  const Points forecast = clean(years_forecast, values_forecast);
  if (report.empty() && forecast.empty()) {
    bm_chart_png_logger()->debug("Нет данных для графика БМ: {}", text::path_text(path_out.filename()));
    return false;
  }
  Surface canvas;
  // Cairo reports a failed creation through the surface status, not through a null pointer.
  if (cairo_surface_status(canvas.surface) != CAIRO_STATUS_SUCCESS) {
    bm_chart_png_logger()->warn("БМ: рисование графиков недоступно");
    return false;
  }
  draw(canvas.cr, report, forecast, text);
  // A bare file name has no folder part to create.
  if (!path_out.parent_path().empty()) std::filesystem::create_directories(path_out.parent_path());
  save_cropped(canvas.surface, path_out);
  bm_chart_png_logger()->info("График БМ сохранён: {}", text::path_text(path_out));
  return true;
}

}  // namespace velto::bm
