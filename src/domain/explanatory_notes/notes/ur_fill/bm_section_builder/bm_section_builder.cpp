/*
 * Builds the power-balance section of a note from the sheets of a workbook in the run folder.
 * BmSectionBuilder::build takes title, number and result path from the appendix and hands them to
 * a Builder made for that one call. Builder::build reads the sheets into tables_, sets use_rm_,
 * and lets sipr_content or default_content compose paragraphs, captioned tables and chart paths,
 * which it then lays out as landscape pages. The composed content points into tables_, so the
 * sheets must be read first and left unchanged. Figures for the SIPR text come from the result
 * file, else the SIPR workbook, else the sheets, else a template with "_" gaps.
 */
#include "domain/explanatory_notes/notes/ur_fill/bm_section_builder/bm_section_builder.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "core/log/log.h"
#include "core/office/workbook_service.h"
#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/base.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::notes {
namespace {

// One sheet as plain text. Every row has as many cells as there are headers, because read_sheet
// fills both up to the same last column.
struct SheetTable {
  std::string sheet_name;
  std::string caption;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};

// Chart series taken from the sheets when no SIPR entry is at hand. Each value list is brought to
// the length of its year list, so index i pairs a label with its value; an empty optional is a
// missing point.
struct ChartData {
  std::vector<std::string> years_ee;
  std::vector<std::optional<double>> vals_ee;
  std::vector<std::string> years_power;
  std::vector<std::optional<double>> vals_power;
};

// An empty path means that the chart was not drawn, and then no figure page is added. sipr_content
// fills the captions either way; default_content leaves all four fields empty.
struct ChartPaths {
  std::optional<std::filesystem::path> path_ee;
  std::optional<std::filesystem::path> path_power;
  std::string caption_ee;
  std::string caption_power;
};

const std::shared_ptr<spdlog::logger>& bm_section_builder_logger() {
  static const auto instance = log::get("velto.domain.explanatory_notes.bm_section_builder");
  return instance;
}

using MaybeNumber = std::optional<double>;

// Marks the header row: a sheet whose first column lacks this exact text in both row 1 and row 2
// is not read as a table.
constexpr const char* COL_NAME = "Наименование";
constexpr const char* SHEET_BM_SIPR = "Баланс мощности СИПР";
constexpr const char* SHEET_BALANCE_EE = "Баланс ЭЭ";
constexpr const char* SHEET_BALANCE_RM = "Баланс мощности РМ";
constexpr const char* BALANCE_POWER_SIPR_FILE = "balance_power_sipr.xlsx";
// First-column beginnings that end the table on the SIPR power sheet. read_sheet stops at the
// first such row instead of skipping just that one. The comparison is byte for byte, so letter
// case and look-alike letters matter.
constexpr const char* ROW_PREFIXES_SKIP[] = {"C (зим", "D (лет", "J (КЗ", "kt [", "P (зимний", "V (летний"};
// The position gives the table number: index 0 becomes table 1, and so on. The paragraphs in
// sipr_content refer to tables 1, 2 and 3 by fixed number, and its loop tests k == 0 and k == 2,
// so a change of order must be made in all these places.
constexpr const char* SHEET_ORDER_SIPR[] = {SHEET_BALANCE_EE, SHEET_BM_SIPR, SHEET_BALANCE_RM};

constexpr const char* Y_ENERGY = "Потребление электроэнергии, млн кВт·ч";
constexpr const char* Y_POWER = "Максимум нагрузки, МВт";

// Whole numbers are printed without a fraction, other reals are rounded to two decimals, half to
// even. A year header stored as 2031.0 thus becomes "2031"; with a trailing ".0" it would have
// five digits and four_digit_years would drop it.
std::string cell_text(const xlsx::CellValue& value) {
  if (xlsx::is_empty(value)) return {};
  if (const auto* real = std::get_if<double>(&value)) {
    // Infinity equals its own truncation, so the finiteness test is what keeps it out of the
    // whole-number branch. NaN would fail the comparison anyway.
    if (std::isfinite(*real) && *real == std::trunc(*real)) return fmt::format("{:.0f}", *real);
    return text::float_repr(text::round_half_even(*real, 2));
  }
  return std::string(text::strip(xlsx::to_display_text(value)));
}

// Gives nothing for an empty sheet, one without the header text, or one with no data rows, so
// callers may rely on a returned table having at least one row.
std::optional<SheetTable> read_sheet(const xlsx::Worksheet& ws) {
  const std::uint32_t last_row = ws.max_row(), last_col = ws.max_col();
  if (last_row == 0) return std::nullopt;
  const auto text_at = [&](std::uint32_t r, std::uint32_t c) { return cell_text(ws.value(r, c)); };
  std::uint32_t header = 1;
  // Row 2 is tried only when row 1 does not start with the header text, which allows for one title
  // line above the table.
  if (text_at(1, 1) != COL_NAME && last_row >= 2 && text_at(2, 1) == COL_NAME) header = 2;
  if (text_at(header, 1) != COL_NAME) return std::nullopt;
  SheetTable table;
  table.sheet_name = ws.name();
  table.caption = ws.name();
  // Only this sheet takes its caption from cell A1, and only when the header sits in row 2; with
  // the header in row 1, A1 would be the column name.
  if (ws.name() == SHEET_BM_SIPR)
    if (const std::string title = text_at(1, 1); !title.empty() && header == 2) table.caption = title;
  for (std::uint32_t c = 1; c <= last_col; ++c) table.headers.push_back(text_at(header, c));
  for (std::uint32_t r = header + 1; r <= last_row; ++r) {
    const std::string first = text_at(r, 1);
    // Leaving the loop here drops this row and everything below it, including later rows that
    // match no prefix.
    if (ws.name() == SHEET_BM_SIPR &&
        std::any_of(std::begin(ROW_PREFIXES_SKIP), std::end(ROW_PREFIXES_SKIP),
                    [&](const char* prefix) { return first.starts_with(prefix); }))
      break;
    std::vector<std::string> row;
    for (std::uint32_t c = 1; c <= last_col; ++c) row.push_back(text_at(r, c));
    table.rows.push_back(std::move(row));
  }
  // Blank rows are removed from the end only; those between data rows stay in the table.
  while (!table.rows.empty() &&
         std::all_of(table.rows.back().begin(), table.rows.back().end(), [](const std::string& t) { return t.empty(); }))
    table.rows.pop_back();
  if (table.headers.empty() || table.rows.empty()) return std::nullopt;
  return table;
}

// Every sheet of the workbook that reads as a table (header "Наименование", at least one row).
std::vector<SheetTable> read_bm_sheet_tables(const std::filesystem::path& workbook) {
  std::vector<SheetTable> tables;
  xlsx::Workbook wb = WorkbookService::load(workbook, true);
  for (const std::string& name : wb.sheet_names())
    if (auto table = read_sheet(wb.sheet(name))) tables.push_back(std::move(*table));
  return tables;
}

// The result points into the given vector and is valid only while that vector is unchanged. Null
// means that no table has this sheet name.
const SheetTable* find_table(const std::vector<SheetTable>& tables, std::string_view name) {
  for (const SheetTable& table : tables)
    if (table.sheet_name == name) return &table;
  return nullptr;
}

// A workbook cell as a chart value: "," read as ".", empty as 0, anything else that is no number missing.
MaybeNumber chart_number(const std::string& cell) {
  if (cell.empty()) return 0.0;
  return text::try_parse_double(text::replace(cell, ",", "."));
}

// Needs both the energy and the power sheet, each with at least one column besides the name;
// otherwise there is no chart data at all, not even for the sheet that is present.
std::optional<ChartData> chart_data_from_workbook(const std::vector<SheetTable>& tables) {
  const SheetTable* ee = find_table(tables, SHEET_BALANCE_EE);
  const SheetTable* power = find_table(tables, SHEET_BM_SIPR);
  if (!ee || !power || ee->headers.size() < 2 || ee->rows.empty()) return std::nullopt;
  ChartData data;
  data.years_ee.assign(ee->headers.begin() + 1, ee->headers.end());
  // The first data row is taken as the energy series whatever its label says. Counting starts at 1
  // because cell 0 holds the row name.
  for (std::size_t i = 1; i < ee->rows.front().size(); ++i) data.vals_ee.push_back(chart_number(ee->rows.front()[i]));
  data.vals_ee.resize(data.years_ee.size());
  if (power->headers.size() < 2) return std::nullopt;
  data.years_power.assign(power->headers.begin() + 1, power->headers.end());
  // The power series is the first row whose lowercased label contains both stems, for example
  // "Максимум потребления". If none does, the second data row is taken, and with fewer than two
  // rows there is no series.
  const std::vector<std::string>* source = nullptr;
  for (const auto& row : power->rows) {
    const std::string label = text::to_lower(row.empty() ? "" : row.front());
    if (label.find("максимум") != std::string::npos && label.find("потреблен") != std::string::npos) {
      source = &row;
      break;
    }
  }
  if (!source && power->rows.size() >= 2) source = &power->rows[1];
  if (source)
    for (std::size_t i = 1; i < source->size(); ++i) data.vals_power.push_back(chart_number((*source)[i]));
  // Matters when no row was chosen: the empty list grows to one missing value per year, so labels
  // and values still pair up.
  data.vals_power.resize(data.years_power.size());
  return data;
}

// Joins all digits of a label before counting them: "2025 г." gives 2025, while "2025–2031" gives
// eight digits and is left out. The result may be shorter than the input, so its indexes do not
// match the labels.
std::vector<int> four_digit_years(const std::vector<std::string>& labels) {
  std::vector<int> years;
  for (const std::string& label : labels) {
    std::string digits;
    for (const char c : label)
      if (c >= '0' && c <= '9') digits += c;
    if (digits.size() == 4) years.push_back(std::stoi(digits));
  }
  return years;
}

// The largest stand-alone four-digit number of a period.
std::string last_year(const std::string& period) {
  if (period.empty() || period == "_") return "_";
  std::optional<int> best;
  // Writing the bound as i + 4 avoids an unsigned subtraction that would wrap around for periods
  // shorter than four bytes. In "2025–2031 гг" both years qualify and 2031 wins; a five-digit run
  // such as 20251 fails the start or end test. With no match the period is returned as it came.
  for (std::size_t i = 0; i + 4 <= period.size(); ++i) {
    const bool start = i == 0 || !(period[i - 1] >= '0' && period[i - 1] <= '9');
    const bool four = std::all_of(period.begin() + i, period.begin() + i + 4, [](char c) { return c >= '0' && c <= '9'; });
    const bool end = i + 4 == period.size() || !(period[i + 4] >= '0' && period[i + 4] <= '9');
    if (start && four && end) best = std::max(best.value_or(0), std::stoi(period.substr(i, 4)));
  }
  return best ? std::to_string(*best) : period;
}

// Reduces a label to what can stand before " г" in a sentence: "2024 г." becomes "2024". A label
// without a four-digit year is kept, less outer blanks and closing points, so that the sentence
// does not double them.
std::string year_in_sentence(const std::string& label) {
  if (label.empty() || label == "_") return "_";
  const std::vector<int> years = four_digit_years({label});
  if (!years.empty()) return std::to_string(years.front());
  std::string out(text::strip(label));
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

// Searches from the end for a label with any digit and returns that whole label, not just the
// year. If no label has a digit, the last one is used.
std::string last_reported_year(const std::vector<std::string>& fact_labels) {
  if (fact_labels.empty()) return "_";
  for (auto it = fact_labels.rbegin(); it != fact_labels.rend(); ++it)
    if (std::any_of(it->begin(), it->end(), [](char c) { return c >= '0' && c <= '9'; })) return *it;
  return fact_labels.back();
}

// The result goes in front of a closing parenthesis, where "2024 г." should read "2024 г". The
// view refers to the by-value parameter, so it is copied into a string before the function ends.
std::string without_points(std::string text) {
  const std::string_view stripped = text::strip(text, ".");
  return std::string(stripped);
}

// A missing value becomes "_", which leaves a visible gap for the reader of the note to fill and
// keeps the sentence whole.
std::string whole(MaybeNumber value) { return value ? text::format_fixed(*value, 0) : "_"; }

// Trailing gaps are passed over: for 100, 110, missing it gives 110, which then belongs to an
// earlier year than the last column.
MaybeNumber last_present(const std::vector<MaybeNumber>& values) {
  for (auto it = values.rbegin(); it != values.rend(); ++it)
    if (*it) return *it;
  return std::nullopt;
}

// The base for comparison with the forecast: the second of the two reported values, or the first
// when the second is missing. The result may itself be missing, which diff_pct accepts.
MaybeNumber report_value(const std::vector<MaybeNumber>& fact) {
  if (fact.size() >= 2 && fact[1]) return fact[1];
  return fact.empty() ? std::nullopt : fact[0];
}

// Pairs labels and values by index and drops the pairs without a value. With values 100 and
// missing, only the first year is named; with none, the text is empty and the caller's paragraph
// starts with its forecast sentence. At most two pairs are printed. The closing space separates
// the sentence from the text that callers append.
std::string reported_sentence(const std::vector<std::string>& labels, const std::vector<MaybeNumber>& values,
                              const char* start, const char* unit) {
  std::vector<std::pair<std::string, double>> pairs;
  for (std::size_t i = 0; i < std::min(labels.size(), values.size()); ++i)
    if (values[i]) pairs.emplace_back(year_in_sentence(labels[i]), *values[i]);
  if (pairs.empty()) return {};
  if (pairs.size() == 1)
    return fmt::format("{} {} {} в {} г. ", start, whole(pairs[0].second), unit, pairs[0].first);
  return fmt::format("{} {} {} в {} г и {} {} в {} г. ", start, whole(pairs[0].second), unit, pairs[0].first,
                     whole(pairs[1].second), unit, pairs[1].first);
}

// Takes the first non-blank of the appendix metadata, the parent text and a fixed default, then
// drops a leading number, since the heading number is passed to the section separately.
std::string section_title(const AppendixBase& appendix) {
  std::string title = appendix.metadata.text_at("section_title");
  if (text::strip(title).empty()) title = appendix.title.parent_text;
  if (text::strip(title).empty()) title = "Баланс мощности";
  title = std::string(text::strip(title));
  // Only digits followed by a blank or tab count as a number: "4 Баланс мощности" loses its "4",
  // while "4.1 Баланс мощности" stays whole because a point follows the digit.
  std::size_t digits = 0;
  while (digits < title.size() && title[digits] >= '0' && title[digits] <= '9') ++digits;
  if (digits > 0 && digits < title.size() && (title[digits] == ' ' || title[digits] == '\t')) {
    const std::string rest(text::strip(title.substr(digits)));
    if (!rest.empty()) return rest;
  }
  return title;
}

// Converts a table to the node map given to add_table. Numbers stay the text that cell_text made
// of them, so rounding is already settled here.
Node table_item(const SheetTable& table, const std::string& caption) {
  Node headers = Node::list();
  for (const std::string& header : table.headers) headers.push_back(header);
  Node rows = Node::list();
  for (const auto& row : table.rows) {
    Node cells = Node::list();
    for (const std::string& cell : row) cells.push_back(cell);
    rows.push_back(std::move(cells));
  }
  return Node::map({{"caption", caption}, {"headers", headers}, {"rows", rows}});
}

// Draws one chart; present only when drawn and on disk.
std::optional<std::filesystem::path> draw_chart(const BmNoteSources& sources, const std::filesystem::path& path,
                                                const std::vector<std::string>& years_report,
                                                const std::vector<MaybeNumber>& values_report,
                                                const std::vector<std::string>& years_forecast,
                                                const std::vector<MaybeNumber>& values_forecast, bool energy) {
  if (!sources.draw_chart) return std::nullopt;
  BmChartSeries series{years_report, values_report, years_forecast, values_forecast, energy ? Y_ENERGY : Y_POWER,
                       energy ? "Отчетное потребление электроэнергии" : "Отчетный максимум нагрузки",
                       energy ? "Прогнозное потребление электроэнергии" : "Прогнозный максимум нагрузки"};
  bool drawn = false;
  // A failure while drawing costs only this figure: it is logged, drawn stays false, and the
  // section is built without the page.
  try {
    drawn = sources.draw_chart(path, series);
  } catch (const std::exception& error) {
    bm_section_builder_logger()->warn("БМ: не удалось построить график {}: {}", text::path_text(path.filename()), error.what());
  }
  // Testing drawn first keeps a PNG left by an earlier run from being shown after a failed
  // drawing.
  if (drawn && std::filesystem::exists(path)) return path;
  return std::nullopt;
}

// What a composer hands to Builder::build. The table pointers lead into Builder::tables_, so a
// Content must not outlive the builder. Order matters: the energy chart follows table 0 and the
// power chart table 1.
struct Content {
  std::vector<std::string> paragraphs;
  std::vector<std::pair<const SheetTable*, std::string>> tables;  // with captions
  ChartPaths charts;
};

// Keeps a reference to the inputs, not a copy, so they must live as long as the builder.
class Builder {
 public:
  Builder(const BmNoteInputs& inputs, int number, std::filesystem::path json_path)
      : inputs_(inputs), n_(number), json_path_(std::move(json_path)) {}

  // Returns a section in every case handled here: a missing workbook, or one that yields no table,
  // gives a heading with a single explanatory paragraph and no pages.
  std::shared_ptr<SectionBase> build(const std::string& title) {
    SectionOptions options;
    options.heading_number_value = n_;
    auto section = std::make_shared<SectionBase>(title, 1, options);
    const auto workbook = inputs_.run_folder / text::to_path(BALANCE_POWER_FILE);
    if (!std::filesystem::exists(workbook)) {
      bm_section_builder_logger()->warn("БМ: файл «Баланс мощности.xlsx» не найден, раздел без таблиц");
      section->add_paragraph(
          "В разделе представлены результаты расчёта баланса мощности по данным СИПР и (или) по результатам расчётов "
          "установившихся режимов. Таблицы сформированы в файле «Баланс мощности.xlsx».");
      return section;
    }
    // If reading throws, the assignment does not take place and tables_ stays empty, so the check
    // below covers both an unreadable workbook and one without usable sheets.
    try {
      tables_ = read_bm_sheet_tables(workbook);
    } catch (const std::exception& error) {
      bm_section_builder_logger()->warn("БМ: не удалось прочитать «Баланс мощности.xlsx»: {}", error.what());
    }
    if (tables_.empty()) {
      section->add_paragraph("Данные баланса мощности по выбранным параметрам отсутствуют.");
      return section;
    }
    const Node& panel = inputs_.data_panel_bm;
    const bool from_sipr = panel.contains("FROM_SIPR") ? panel.get("FROM_SIPR").truthy() : true;
    const bool from_rm = panel.contains("FROM_RM") && panel.get("FROM_RM").truthy();
    // Set before either composer runs, because both read it. The panel switch alone is not enough;
    // the sheet must also have been read as a table.
    use_rm_ = find_table(tables_, SHEET_BALANCE_RM) && from_rm;
    const Content content = from_sipr ? sipr_content() : default_content();
    for (const std::string& paragraph : content.paragraphs) section->add_paragraph(paragraph);
    std::vector<std::shared_ptr<SectionBase>> pages;
    // Gives the page order table, energy figure, table, power figure, then the remaining tables. A
    // figure is tied to the position of its table in the list, not to the sheet name.
    for (std::size_t i = 0; i < content.tables.size(); ++i) {
      auto table_page = landscape_page_section();
      table_page->add_table(table_item(*content.tables[i].first, content.tables[i].second));
      pages.push_back(table_page);
      // The last alternative is a temporary, so the whole expression yields a copy; binding it to
      // a const reference keeps it alive until the end of this pass.
      const std::optional<std::filesystem::path>& figure = i == 0 ? content.charts.path_ee
                                                         : i == 1 ? content.charts.path_power
                                                                  : std::optional<std::filesystem::path>();
      const std::string& caption = i == 0 ? content.charts.caption_ee : content.charts.caption_power;
      if (i < 2 && figure) {
        auto figure_page = landscape_page_section();
        figure_page->add_image(Node::map({{"path", text::path_text(*figure)}, {"caption", caption}}));
        pages.push_back(figure_page);
      }
    }
    // Only the last page is marked to return to portrait, since each page before it is followed by
    // another landscape page.
    if (!pages.empty()) pages.back()->orientation_after = "portrait";
    for (auto& subsection : pages) section->add_subsection(subsection);
    return section;
  }

 private:
  // With section 4 and k = 2 this is "4.2". Tables and figures share the scheme but count
  // separately, so "4.1" may be both a table and a figure.
  std::string num(int k) const { return std::to_string(n_) + "." + std::to_string(k); }

  // Gives nothing when the file is absent, no reader is installed, or the reader throws;
  // sipr_source then turns to the workbook.
  std::optional<BmSiprFacts> result_from_json() const {
    if (!std::filesystem::exists(json_path_) || !inputs_.sources.read_result_file) return std::nullopt;
    try {
      BmSiprFacts result = inputs_.sources.read_result_file(json_path_);
      // A name that differs from the one chosen on the panel is only logged; the figures of the
      // result file are used all the same.
      const std::string asked = inputs_.data_panel_bm.text_at("BALANCE_POWER_SIPR");
      if (!asked.empty() && asked != result.name)
        bm_section_builder_logger()->warn("БМ: имя записи СИПР в JSON ({}) отличается от имени панели ({})", result.name, asked);
      return result;
    } catch (const std::exception& error) {
      bm_section_builder_logger()->warn("БМ: не удалось прочитать JSON результата БМ ({}): {}. Используется парсинг balance_power_sipr.xlsx.",
                     text::path_text(json_path_), error.what());
      return std::nullopt;
    }
  }

  // The entry with its year columns: from the result file, else the SIPR workbook of the run folder.
  std::optional<BmSiprFacts> sipr_source() const {
    if (auto result = result_from_json()) return result;
    const std::string asked(text::strip(inputs_.data_panel_bm.text_at("BALANCE_POWER_SIPR")));
    const auto sipr_path = inputs_.run_folder / BALANCE_POWER_SIPR_FILE;
    // The optional separates "never read" from "read but without entries". Both end in the
    // template path below and differ only in the logged reason.
    std::optional<std::vector<BmSiprFacts>> entries;
    if (std::filesystem::exists(sipr_path) && inputs_.sources.read_sipr_workbook) {
      try {
        entries = inputs_.sources.read_sipr_workbook(sipr_path);
      } catch (const std::exception& error) {
        bm_section_builder_logger()->warn("БМ: не удалось загрузить СИПР для текста: {}", error.what());
      }
    } else {
      bm_section_builder_logger()->warn("БМ: файл balance_power_sipr.xlsx не найден по пути {}, используется fallback по Балансу мощности.xlsx",
                     text::path_text(sipr_path));
    }
    if (entries && !entries->empty()) {
      // Names are compared with outer blanks removed on both sides. If none matches, the first
      // entry of the workbook is used instead of giving up.
      for (const BmSiprFacts& candidate : *entries)
        if (text::strip(candidate.name) == asked) return candidate;
      return entries->front();
    }
    bm_section_builder_logger()->warn("БМ: нет корректных данных СИПР ({}, запись «{}»), используется шаблонный текст",
                   entries ? "нет записи" : "нет данных", asked);
    return std::nullopt;
  }

  std::string ee_caption(const std::string& period) const { return "Таблица " + num(1) + " — Прогноз потребления электроэнергии на " + period + "."; }

  // Used by both composers, so the model table has the same wording whichever number it gets.
  std::string rm_caption(const std::string& number) const {
    std::string caption = "Таблица " + number + " — Потребление мощности в РМ";
    if (!inputs_.bm_rm_region_name.empty()) caption += ". " + inputs_.bm_rm_region_name;
    return caption;
  }

  // Composes four paragraphs from the best source available, then the captions, then the tables.
  // The section number is part of the PNG names, so sections with different numbers do not
  // overwrite each other's charts.
  Content sipr_content() {
    Content content;
    std::string period_forecast = "_", period_report = "_";
    const auto png_ee = inputs_.data_folder / fmt::format("bm_consumption_{}.png", n_);
    const auto png_power = inputs_.data_folder / fmt::format("bm_power_{}.png", n_);
    const std::string table_ee = num(1), table_power = num(2), fig_ee = num(1), fig_power = num(2);
    const auto source = sipr_source();
    std::optional<ChartData> workbook_data;
    if (!source) workbook_data = chart_data_from_workbook(tables_);
    if (source) {
      const BmSiprFacts& entry = *source;
      const std::vector<std::string>& years = entry.year_columns;
      content.charts.path_ee = draw_chart(inputs_.sources, png_ee, entry.fact_year_labels, entry.fact_energy_last2, years,
                                          entry.energy_consumption, true);
      content.charts.path_power = draw_chart(inputs_.sources, png_power, entry.fact_year_labels, entry.fact_max_power_last2, years,
                                             entry.max_power_consumption, false);
      period_forecast = period_of(years);
      period_report = period_of(entry.fact_year_labels);
      // The forecast end point is the last year that has a value. With a forecast of 1100 and a
      // reported 1000 the text speaks of an increase by 100, or 10 percent, above the reported
      // level.
      const MaybeNumber e = last_present(entry.energy_consumption);
      const MaybeNumber p = last_present(entry.max_power_consumption);
      const std::string l = without_points(last_reported_year(entry.fact_year_labels));
      const std::string f = last_year(period_forecast);
      const DiffResult de = diff_pct(e, report_value(entry.fact_energy_last2));
      const DiffResult dp = diff_pct(p, report_value(entry.fact_max_power_last2));
      content.paragraphs = {
          reported_sentence(entry.fact_year_labels, entry.fact_energy_last2,
                            "Потребление электроэнергии в отчетный период составило", "млн кВт·ч") +
              "Прогноз уровней потребления электроэнергии на период " + period_forecast + " представлен в таблице " +
              table_ee + " и на рисунке " + fig_ee + ".",
          "На перспективный период прогнозируется " + de.direction + " электропотребления до " + whole(e) +
              " млн кВт·ч, что на " + de.abs_diff + " млн кВт·ч или " + de.pct_diff + "% " + de.comparison +
              " отчетного (" + l + ").",
          reported_sentence(entry.fact_year_labels, entry.fact_max_power_last2,
                            "Максимум потребления мощности в отчетный период составил", "МВт") +
              "Прогноз максимального потребления мощности на период " + period_forecast + " представлен в таблице " +
              table_power + " и на рисунке " + fig_power + ".",
          "На период до " + f + " года прогнозируется " + dp.direction + " уровней потребления мощности на " +
              dp.abs_diff + " МВт или " + dp.pct_diff + "% " + dp.comparison + " отчетного максимума нагрузки (" + l +
              ").",
      };
    } else if (workbook_data) {
      // The sheets give one set of year columns with no split into reported and forecast, so both
      // periods are the same and the charts get an empty reported series.
      period_forecast = period_report = period_of(workbook_data->years_ee);
      content.charts.path_ee = draw_chart(inputs_.sources, png_ee, {}, {}, workbook_data->years_ee, workbook_data->vals_ee, true);
      content.charts.path_power =
          draw_chart(inputs_.sources, png_power, {}, {}, workbook_data->years_power, workbook_data->vals_power, false);
      // Two missing values fetch the stock wording with "_" for the amounts, as this branch has no
      // reported figure to compare with.
      const DiffResult d = diff_pct(std::nullopt, std::nullopt);
      const std::string l = without_points(last_year(period_report));
      const std::string f = last_year(period_forecast);
      content.paragraphs = {
          "Прогноз уровней потребления электроэнергии на период " + period_forecast + " представлен в таблице " +
              table_ee + " и на рисунке " + fig_ee + ".",
          "На перспективный период прогнозируется " + d.direction + " электропотребления до " +
              whole(last_present(workbook_data->vals_ee)) + " млн кВт·ч, что на " + d.abs_diff + " млн кВт·ч или " +
              d.pct_diff + "% " + d.comparison + " отчетного (" + l + " г).",
          "Прогноз максимального потребления мощности на период " + period_forecast + " представлен в таблице " +
              table_power + " и на рисунке " + fig_power + ".",
          "На период до " + f + " года прогнозируется " + d.direction + " уровней потребления мощности на " +
              d.abs_diff + " МВт или " + d.pct_diff + "% " + d.comparison + " от отчетного максимума нагрузки (" + l +
              " г).",
      };
    } else {
      bm_section_builder_logger()->warn("БМ: не удалось получить данные для графиков из «Баланс мощности.xlsx»");
      bm_section_builder_logger()->warn("БМ: используется шаблонный текст раздела");
      const std::string last = last_year(period_forecast), report_year = last_year(period_report);
      content.paragraphs = {
          "Потребление электроэнергии в отчетный период составило _ млн кВт·ч в _ г и _ млн кВт·ч в _ г. Прогноз "
          "уровней потребления электроэнергии на период " +
              period_forecast + " представлен в таблице " + table_ee + " и на рисунке " + fig_ee + ".",
          "На перспективный период прогнозируется увеличение/уменьшение электропотребления до _ млн кВт·ч, что на _ "
          "млн кВт·ч или _% выше отчетного (_).",
          "Максимум потребления мощности в отчетный период составил _ МВт в _ г и _ МВт в _ г. Прогноз максимального "
          "потребления мощности на период " +
              period_forecast + " представлен в таблице " + table_power + " и на рисунке " + fig_power + ".",
          "На период до " + last + " года прогнозируется увеличение/уменьшение уровней потребления мощности на _ МВт "
          "или _% от отчетного максимума нагрузки (" + report_year + " г).",
      };
    }
    // Must follow the branches above, which set both periods; in the template case both are still
    // "_".
    content.charts.caption_ee = "Рисунок " + fig_ee +
                                " — Динамика изменения уровней потребления электроэнергии за отчетный период " +
                                period_report + " и на перспективу " + period_forecast + ".";
    content.charts.caption_power = "Рисунок " + fig_power + " — Динамика изменения максимума потребления за отчетный период " +
                                   period_report + " и на перспективу " + period_forecast + ".";
    if (use_rm_) content.paragraphs.push_back("Потребление мощности в РМ приведено в таблице " + num(3) + ".");
    bool any = false;
    // Numbers follow the position in the list, not the count of tables added. If the second sheet
    // is missing, the model table is still number 3, which keeps it in step with the references in
    // the paragraphs.
    for (std::size_t k = 0; k < std::size(SHEET_ORDER_SIPR); ++k) {
      if (k == 2 && !use_rm_) continue;
      const SheetTable* table = find_table(tables_, SHEET_ORDER_SIPR[k]);
      if (!table) continue;
      any = true;
      const std::string number = num(static_cast<int>(k + 1));
      const std::string caption = k == 0   ? ee_caption(period_forecast)
                                  : k == 2 ? rm_caption(number)
                                           : "Таблица " + number + " — " + table->caption;
      content.tables.emplace_back(table, caption);
    }
    // When none of the listed sheets was taken, every table that was read is added in workbook
    // order, numbered from 1.
    if (!any)
      for (std::size_t i = 0; i < tables_.size(); ++i)
        content.tables.emplace_back(&tables_[i], "Таблица " + num(static_cast<int>(i + 1)) + " — " + tables_[i].caption);
    return content;
  }

  // Used when the panel switches SIPR off. No charts are drawn, so the paths stay empty and the
  // pages hold tables only.
  Content default_content() {
    Content content;
    std::vector<std::string> refs;
    std::optional<std::string> rm_number;
    int k = 0;
    for (const SheetTable& table : tables_) {
      // Skipping comes before the counter is raised, so the tables that remain are numbered
      // without gaps, unlike in sipr_content.
      if (table.sheet_name == SHEET_BALANCE_RM && !use_rm_) continue;
      const std::string number = num(++k);
      refs.push_back("таблице " + number);
      if (table.sheet_name == SHEET_BALANCE_RM) {
        rm_number = number;
        content.tables.emplace_back(&table, rm_caption(number));
      } else {
        content.tables.emplace_back(&table, "Таблица " + number + " — " + table.caption);
      }
    }
    // With the model table present, the text refers to that table alone. The collected references
    // are used only in the other case, for example "таблице 4.1, таблице 4.2".
    if (use_rm_ && rm_number)
      content.paragraphs.push_back("Потребление мощности в РМ приведено в таблице " + *rm_number + ".");
    else
      content.paragraphs.push_back(
          "В настоящем разделе приведены показатели баланса мощности по выбранной энергосистеме и расчётным "
          "температурам. Результаты расчёта потребления и мощности по характерным режимам представлены в " +
          text::join(refs, ", ") + ".");
    return content;
  }

  const BmNoteInputs& inputs_;
  int n_;
  std::filesystem::path json_path_;
  std::vector<SheetTable> tables_;
  bool use_rm_ = false;
};

}  // namespace

// The sign goes into the words and the amounts are printed positive: 950 against 1000 gives
// "уменьшение", 50, 5 percent, "ниже". Equal values count as an increase of zero. A missing value,
// or an old value of zero that would be divided by, gives "_" for both amounts.
DiffResult diff_pct(std::optional<double> value_new, std::optional<double> value_old) {
  if (!value_new || !value_old || *value_old == 0) return {"увеличение", "_", "_", "выше"};
  const double diff = *value_new - *value_old;
  const double pct = text::round_half_even(100 * diff / *value_old, 1);
  if (diff >= 0) return {"увеличение", text::format_fixed(diff, 0), text::format_fixed(pct, 1), "выше"};
  return {"уменьшение", text::format_fixed(-diff, 0), text::format_fixed(-pct, 1), "ниже"};
}

// Takes the smallest and largest year, so the order of labels does not matter: "2026", "2025 г.",
// "2031" give "2025–2031 гг". If no label holds a four-digit year, the first label is returned
// unchanged.
std::string period_of(const std::vector<std::string>& labels) {
  if (labels.empty()) return "_";
  std::vector<int> years = four_digit_years(labels);
  if (years.empty()) return labels.front();
  const auto [low, high] = std::minmax_element(years.begin(), years.end());
  if (*low == *high) return std::to_string(*low) + " г";
  return std::to_string(*low) + "–" + std::to_string(*high) + " гг";
}

// Uses only the first SECTION_BM appendix. The section number falls back to 4 when the metadata
// holds no number, and a fraction is cut off. The result path is not checked here; a path that
// does not exist simply makes result_from_json give nothing.
std::shared_ptr<SectionBase> BmSectionBuilder::build(const AppendixManager& appendix_manager,
                                                     const BmNoteInputs& inputs) const {
  const auto appendices = appendix_manager.get_appendix_by_type(AppendixType::SECTION_BM);
  if (appendices.empty()) return nullptr;
  const AppendixBase& appendix = *appendices.front();
  const Node& number_node = appendix.metadata.get("section_number");
  const int number = number_node.is_number() ? static_cast<int>(number_node.as_double()) : 4;
  std::string json = appendix.metadata.text_at("bm_result_json");
  const std::filesystem::path json_path =
      json.empty() ? inputs.data_folder / text::to_path(BM_RESULT_JSON_FILE) : text::to_path(json);
  Builder builder(inputs, number, json_path);
  return builder.build(section_title(appendix));
}

}  // namespace velto::notes
