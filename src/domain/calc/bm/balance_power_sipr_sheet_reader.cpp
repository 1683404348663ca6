/*
 * Turns a sheet into year labels, group names and three number series by searching cell text
 * instead of relying on fixed positions. The search goes from a heading row near the top to the
 * year columns around it, then to a group for each such column, and last to the indicator rows
 * below. The chosen year columns drive everything after them, so each output vector has one
 * element per year column. Missing energy is accepted, while the absence of numbers in both power
 * series is not.
 */
#include "domain/calc/bm/balance_power_sipr_sheet_reader.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/bm/sheet_rows.h"

namespace velto::bm {
namespace {

const std::shared_ptr<spdlog::logger>& balance_power_sipr_sheet_reader_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.balance_power_sipr_sheet_reader");
  return instance;
}

// Matching is case-sensitive, and a cell that contains two of these words gets the one listed
// first.
constexpr const char* GROUP_KEYWORDS[] = {"Факт", "Оценка", "Прогноз"};

std::string text_at(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  return std::string(text::strip(xlsx::to_display_text(ws.value(row, col))));
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Columns (1-based) of the year cells of a row, with their years.
std::vector<std::pair<std::uint32_t, std::string>> year_cells(const xlsx::Worksheet& ws, std::uint32_t row) {
  std::vector<std::pair<std::uint32_t, std::string>> cells;
  for (std::uint32_t col = 1; col <= ws.max_col(); ++col)
    if (const auto year = heading_year(text_at(ws, row, col))) cells.emplace_back(col, *year);
  return cells;
}

// The group of every column of a row, or nothing when the row has no group label.
std::optional<std::vector<std::string>> row_groups(const xlsx::Worksheet& ws, std::uint32_t row) {
  // One element more than there are columns, so that the 1-based column number is the index;
  // element 0 stays empty.
  std::vector<std::string> groups(ws.max_col() + 1);
  std::string current;
  bool any = false;
  for (std::uint32_t col = 1; col <= ws.max_col(); ++col) {
    const std::string text = text_at(ws, row, col);
    for (const char* keyword : GROUP_KEYWORDS)
      if (contains(text, keyword)) {
        current = keyword;
        any = true;
        break;
      }
    // A label holds for the columns to its right until the next one, as a merged heading keeps its
    // text in its first cell. With «Факт» in column 3 and «Прогноз» in column 6, columns 3 to 5
    // are «Факт», those from 6 on «Прогноз», and 1 and 2 stay empty.
    groups[col] = current;
  }
  if (!any) return std::nullopt;
  return groups;
}

}  // namespace

std::optional<std::string> heading_year(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.size() < 4) return std::nullopt;
  // Converting just four digits keeps std::stoi in range however long the text is. "2025 г." gives
  // 2025, "2025-2031" also gives 2025, and "01.01.2025" is refused because its first four digits
  // make 101.
  const int year = std::stoi(digits.substr(0, 4));
  if (year < 1900 || year > 2100) return std::nullopt;
  return digits.substr(0, 4);
}

std::optional<SiprSheetData> read_sipr_data_from_sheet(const xlsx::Worksheet& ws) {
  const std::uint32_t last_row = ws.max_row();
  std::optional<std::uint32_t> header;
  // The break below leaves just the column loop; the test of header in this condition is what
  // stops the row loop.
  for (std::uint32_t row = 1; row <= std::min<std::uint32_t>(19, last_row) && !header; ++row)
    for (const std::uint32_t col : {1u, 2u}) {
      const std::string text = text_at(ws, row, col);
      if (contains(text, "Наименование") || contains(text, "Энергосистема")) {
        header = row;
        break;
      }
    }
  if (!header) {
    balance_power_sipr_sheet_reader_logger()->warn("Диаграммы СИПР: не найдена строка заголовка");
    return std::nullopt;
  }
  const std::uint32_t h = *header;
  std::vector<std::pair<std::uint32_t, std::string>> years;
  // The row with the most year cells wins, and on a tie the earlier in this order: heading, below,
  // above. The row below matters when a title in row 1 contains «Энергосистема» and is taken for
  // the heading, with the years in row 2. Signed numbers let h - 1 become 0 and be skipped instead
  // of wrapping.
  for (const std::int64_t row : {std::int64_t{h}, std::int64_t{h} + 1, std::int64_t{h} - 1}) {
    if (row < 1 || row > last_row) continue;
    auto cells = year_cells(ws, static_cast<std::uint32_t>(row));
    if (cells.size() > years.size()) years = std::move(cells);
  }
  if (years.empty()) {
    balance_power_sipr_sheet_reader_logger()->warn("Диаграммы СИПР: нет столбцов с годами");
    return std::nullopt;
  }
  SiprSheetData data;
  std::vector<std::string> groups;
  // The first row with a group label is used and the others are not merged into it. For h = 1 the
  // candidates 0 and -1 fall out by the range test.
  for (const std::int64_t row : {std::int64_t{h}, std::int64_t{h} - 1, std::int64_t{h} - 2, std::int64_t{h} + 1}) {
    if (row < 1 || row > last_row) continue;
    if (auto found = row_groups(ws, static_cast<std::uint32_t>(row))) {
      groups = std::move(*found);
      break;
    }
  }
  for (const auto& [col, year] : years) {
    data.years.push_back(year);
    // When no row had a label, groups is empty and this test gives each year an empty group.
    data.groups.push_back(col < groups.size() ? groups[col] : std::string());
  }
  // Year cells were collected from left to right, so the front one is the leftmost; the cells
  // before it together form the row label.
  const std::uint32_t first_year_col = years.front().first;
  const auto label_of = [&](std::uint32_t row) {
    std::vector<std::string> parts;
    for (std::uint32_t col = 1; col < first_year_col; ++col) parts.push_back(text::to_lower(text_at(ws, row, col)));
    return text::join(parts, " ");
  };
  const auto series_of = [&](std::uint32_t row) {
    std::vector<MaybeNumber> values;
    for (const auto& [col, year] : years) values.push_back(cell_number({ws.value(row, col)}, 0));
    return values;
  };
  std::optional<std::uint32_t> max_row, installed_row, energy_row;
  // At most nine rows under the heading are searched, and the first match for each indicator is
  // kept. Excluding «максимум» from the energy test stops a row of maximum consumption from
  // passing as energy when its label also mentions «энерги».
  for (std::uint32_t row = h + 1; row <= h + 9 && row <= last_row; ++row) {
    const std::string label = label_of(row);
    const bool maximum = contains(label, "максимум");
    if (!max_row && maximum && contains(label, "потреблен")) max_row = row;
    if (!installed_row && contains(label, "установлен") && contains(label, "мощност")) installed_row = row;
    if (!energy_row && !maximum && contains(label, "потреблен") && contains(label, "энерги")) energy_row = row;
  }
  // A series without a row becomes a list of empty values as long as years, which keeps the
  // indexes aligned.
  const std::vector<MaybeNumber> none(years.size());
  data.max_power = max_row ? series_of(*max_row) : none;
  data.installed = installed_row ? series_of(*installed_row) : none;
  data.energy = energy_row ? series_of(*energy_row) : none;
  const auto has_value = [](const std::vector<MaybeNumber>& values) {
    return std::any_of(values.begin(), values.end(), [](const MaybeNumber& v) { return v.has_value(); });
  };
  // Presence is tested, not size, so a row of zeros counts as having values.
  if (!has_value(data.max_power) && !has_value(data.installed)) {
    balance_power_sipr_sheet_reader_logger()->warn(
        "Диаграммы СИПР: не найдены строки «Максимум потребления» или «Установленная мощность» с числами");
    return std::nullopt;
  }
  return data;
}

}  // namespace velto::bm
