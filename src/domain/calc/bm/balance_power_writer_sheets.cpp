/*
 * Lays out balance sheets cell by cell, from an optional title down to the lines under the table.
 * Position is carried as a running row number: write_balance_table returns the last row it used,
 * and write_balance_sheet goes on from there, leaving a blank row before each further block.
 * Column 1 holds labels and element i of headings and values goes to column i + 2, so the two line
 * up by index alone.
 */
#include "domain/calc/bm/balance_power_writer_sheets.h"

#include <algorithm>
#include <cstdint>

#include "core/text/number_text.h"
#include "core/xlsx/style.h"
#include "core/xlsx/worksheet.h"

namespace velto::bm {
namespace {

std::uint32_t col_of(std::size_t index) { return static_cast<std::uint32_t>(index); }

// A header's year: its digits, together, are exactly four and make 1900 to 2100.
std::optional<int> year_of(const std::string& header) {
  std::string digits;
  for (const char c : header)
    if (c >= '0' && c <= '9') digits += c;
  // Stricter than heading_year, which takes the first four digits of a longer run: "2025-2031" has
  // eight digits and gives no year here. The test also keeps an empty or overlong string away from
  // std::stoi.
  if (digits.size() != 4) return std::nullopt;
  const int year = std::stoi(digits);
  return year >= 1900 && year <= 2100 ? std::optional<int>(year) : std::nullopt;
}

}  // namespace

xlsx::Style header_style() {
  xlsx::Style style;
  style.font.bold = true;
  style.alignment.horizontal = "center";
  style.alignment.vertical = "center";
  style.alignment.wrap_text = true;
  style.border = xlsx::Border::all("thin");
  return style;
}

// The borderless form serves the lines below the table, which stand outside its grid.
xlsx::Style label_style(bool bordered) {
  xlsx::Style style;
  style.alignment.vertical = "center";
  style.alignment.wrap_text = true;
  if (bordered) style.border = xlsx::Border::all("thin");
  return style;
}

xlsx::Style value_style(const char* number_format, bool bordered) {
  xlsx::Style style;
  style.alignment.horizontal = "center";
  style.alignment.vertical = "center";
  if (bordered) style.border = xlsx::Border::all("thin");
  style.number_format = number_format;
  return style;
}

xlsx::Style title_style() {
  xlsx::Style style;
  style.font.bold = true;
  style.alignment.horizontal = "left";
  style.alignment.vertical = "center";
  style.alignment.wrap_text = true;
  return style;
}

// The result starts with a space so that it can be joined straight onto a title, and an empty one
// leaves the title unchanged.
std::string years_text(const std::vector<std::string>& headers) {
  std::vector<int> years;
  for (const std::string& header : headers)
    if (const auto year = year_of(header)) years.push_back(*year);
  if (years.empty()) return {};
  // The headers need not be sorted: "2031" and "2025" still give " на 2025-2031 гг.". Both names
  // are iterators into years, hence the dereferencing below.
  const auto [low, high] = std::minmax_element(years.begin(), years.end());
  if (years.size() == 1) return " на " + std::to_string(*low) + " г.";
  return " на " + std::to_string(*low) + "-" + std::to_string(*high) + " гг.";
}

void write_sheet_title(xlsx::Worksheet& ws, const std::string& title, std::size_t columns) {
  ws.set_value(1, 1, title);
  ws.set_style({1, 1}, title_style());
  // With seven years the caller passes 8, for the label column as well, and the merge covers A1 to
  // H1. A single column needs no merge.
  if (columns > 1) ws.merge({{1, 1}, {1, col_of(columns)}});
}

std::uint32_t write_balance_table(xlsx::Worksheet& ws, std::uint32_t header_row, const std::vector<std::string>& headers,
                                  const std::vector<BalancePowerRow>& rows) {
  std::uint32_t row = header_row;
  const xlsx::Style header = header_style();
  ws.set_value(row, 1, std::string("Наименование"));
  ws.set_style({row, 1}, header);
  for (std::size_t i = 0; i < headers.size(); ++i) {
    ws.set_value(row, col_of(i + 2), headers[i]);
    ws.set_style({row, col_of(i + 2)}, header);
  }
  const xlsx::Style label = label_style();
  const xlsx::Style value = value_style(VALUE_FORMAT);
  for (const BalancePowerRow& data : rows) {
    // Stepping before the write keeps row at the last row used: a heading in row 2 and three data
    // rows return 5, and no data rows return 2.
    ++row;
    ws.set_value(row, 1, data.label);
    ws.set_style({row, 1}, label);
    // The row's own length sets the number of cells, so a row shorter than the headings leaves its
    // last year cells blank and without borders.
    for (std::size_t i = 0; i < data.values.size(); ++i) {
      const MaybeNumber& number = data.values[i];
      // The stored number itself is rounded to two places, so anything that reads the cell gets
      // the rounded value. A missing number becomes the text "-", which keeps it apart from zero.
      ws.set_value(row, col_of(i + 2), number ? xlsx::CellValue(text::round_half_even(*number, 2))
                                             : xlsx::CellValue(std::string("-")));
      ws.set_style({row, col_of(i + 2)}, value);
    }
  }
  ws.set_column_width(1, LABEL_WIDTH);
  for (std::size_t i = 0; i < headers.size(); ++i) ws.set_column_width(col_of(i + 2), YEAR_WIDTH);
  return row;
}

void write_balance_sheet(xlsx::Worksheet& ws, const std::vector<std::string>& headers,
                         const std::vector<BalancePowerRow>& rows, const std::string& bp_name,
                         const CoeffSummary& coeff_summary, const std::vector<std::string>& chain_descriptions) {
  std::uint32_t header_row = 1;
  if (!bp_name.empty()) {
    write_sheet_title(ws, bp_name + ". Баланс мощности для характерных режимов" + years_text(headers) + ", МВт",
                      headers.size() + 1);
    header_row = 2;
  }
  // With a title and four data rows the table ends in row 6. Two summary lines then take rows 8
  // and 9, and the descriptions start in row 11; the extra ++row in each block makes the blank
  // rows 7 and 10. An empty block adds no blank row.
  std::uint32_t row = write_balance_table(ws, header_row, headers, rows);
  if (!coeff_summary.empty()) {
    ++row;
    const xlsx::Style summary_label = label_style(false);
    const xlsx::Style summary_value = value_style(SUMMARY_FORMAT, false);
    for (const auto& [text, number] : coeff_summary) {
      ++row;
      ws.set_value(row, 1, text);
      ws.set_style({row, 1}, summary_label);
      // The name text is the label here, yet text::round_half_even still finds the namespace,
      // because a name before :: is looked up among namespaces and types, not variables.
      ws.set_value(row, 2, number ? xlsx::CellValue(text::round_half_even(*number, 4))
                                  : xlsx::CellValue(std::string("—")));
      ws.set_style({row, 2}, summary_value);
    }
  }
  if (!chain_descriptions.empty()) {
    ++row;
    const xlsx::Style description = label_style(false);
    for (const std::string& text : chain_descriptions) {
      ++row;
      ws.set_value(row, 1, text);
      ws.set_style({row, 1}, description);
    }
  }
}

}  // namespace velto::bm
