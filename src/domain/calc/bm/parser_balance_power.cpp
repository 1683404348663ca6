/*
 * Reads the balance indicators of power systems from the active sheet of the SIPR workbook. The
 * header row is found first; it and its neighbours tell which columns hold years and whether those
 * are fact, estimate or forecast. Below it each entity takes three consecutive rows, and one
 * shared walk over them serves both the full parse and the search for a single name. Row and
 * column indexes count from zero, while log messages show row numbers from one.
 */
#include <array>
#include <cmath>
#include <optional>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "domain/calc/bm/parsers.h"
#include "domain/calc/bm/sheet_rows.h"

namespace velto::bm {
namespace {

constexpr std::size_t COL_A = 0;
// Energy consumption, maximum power and installed capacity, in this order.
constexpr std::size_t ROWS_PER_ENTITY = 3;
constexpr std::array<std::string_view, 3> GROUP_LABELS{"Факт", "Оценка", "Прогноз"};

const std::shared_ptr<spdlog::logger>& parser_balance_power_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.parser_balance_power");
  return instance;
}

std::size_t find_header_row(const SheetRows& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (cell_text(rows[i], COL_A).find("Энергосистема") != std::string::npos) return i;
  throw ValueError("Не найдена строка-заголовок с «Энергосистема» в столбце A");
}

// H, H - 1, H + 1, those inside the sheet.
std::vector<std::size_t> heading_rows(const SheetRows& rows, std::size_t header) {
  // The order is the priority: the callers take the first of these rows that has what they look
  // for.
  std::vector<std::size_t> candidates{header};
  if (header > 0) candidates.push_back(header - 1);
  if (header + 1 < rows.size()) candidates.push_back(header + 1);
  return candidates;
}

// Column to its group label, from the first heading row that has any label.
std::vector<std::string> column_groups(const SheetRows& rows, std::size_t header) {
  for (const std::size_t r : heading_rows(rows, header)) {
    // A label is carried to the right until the next one, as a heading over several columns has
    // its text only in the first. Cells "Факт", "", "Прогноз", "" give Факт, Факт, Прогноз,
    // Прогноз; columns before the first label stay empty.
    std::vector<std::string> groups(rows[r].size());
    std::string current;
    bool any = false;
    for (std::size_t col = 0; col < rows[r].size(); ++col) {
      const std::string text = cell_text(rows[r], col);
      for (const std::string_view label : GROUP_LABELS)
        if (text.find(label) != std::string::npos) {
          current = label;
          any = true;
          break;
        }
      groups[col] = current;
    }
    if (any) return groups;
  }
  return {};
}

std::optional<long> year_of(const SheetRow& row, std::size_t col) {
  const MaybeNumber number = cell_number(row, col);
  // The range is tested before the conversion, because casting a double too large for long is
  // undefined; NaN fails the test too. A fraction is cut off, so 2024.7 counts as 2024.
  if (!number || !(*number >= 1990 && *number < 2101)) return std::nullopt;
  const long whole = static_cast<long>(std::trunc(*number));
  if (whole < 1990 || whole > 2100) return std::nullopt;
  return whole;
}

struct YearColumn {
  std::size_t col;
  std::string label;
};

// Years come from one row only, the first that has any. Text with "г." is kept as written, and a
// plain number 2025 becomes "2025 г.", so both kinds give similar labels.
std::vector<YearColumn> year_columns(const SheetRows& rows, std::size_t header) {
  for (const std::size_t r : heading_rows(rows, header)) {
    std::vector<YearColumn> years;
    for (std::size_t col = 0; col < rows[r].size(); ++col) {
      const std::string text = cell_text(rows[r], col);
      if (text.find("г.") != std::string::npos) {
        years.push_back({col, text});
      } else if (const std::optional<long> year = year_of(rows[r], col)) {
        years.push_back({col, std::to_string(*year) + " г."});
      }
    }
    if (!years.empty()) return years;
  }
  return {};
}

std::string group_of(const std::vector<std::string>& groups, std::size_t col) {
  // A label merged over the last columns covers the cells past the row's end.
  if (col < groups.size()) return groups[col];
  return groups.empty() ? std::string() : groups.back();
}

// Gives one value per column, absent ones included, so the result lines up with the year labels.
std::vector<MaybeNumber> values_at(const SheetRow& row, const std::vector<YearColumn>& columns) {
  std::vector<MaybeNumber> values;
  values.reserve(columns.size());
  for (const YearColumn& column : columns) values.push_back(cell_number(row, column.col));
  return values;
}

// Three of the superscript digits lie in Latin-1, outside the block that holds the others.
bool is_superscript(char32_t c) {
  return c == U'¹' || c == U'²' || c == U'³' || (c >= 0x2070 && c <= 0x207E);
}

// Walks the entities from the row after the header: `visit(first_row, cleaned_name)`; stops early when
// fewer than three rows remain (logged) or when `visit` answers false.
template <class Visit>
void for_each_entity(const SheetRows& rows, std::size_t header, Visit visit) {
  // The walk relies on steps of three: blank cells in column A are skipped only between entities,
  // and an extra row inside one would shift all that follow.
  std::size_t i = header + 1;
  while (i < rows.size()) {
    const std::string a = cell_text(rows[i], COL_A);
    if (a.empty()) {
      ++i;
      continue;
    }
    const std::string name = clean_sipr_name(a);
    // With 10 rows an entity may start at index 7 at the latest. This check lets visitors read the
    // two rows after the first without testing the bounds.
    if (i + ROWS_PER_ENTITY > rows.size()) {
      VLOG_WARN(parser_balance_power_logger(), "Недостаточно строк для «{}» (строка {})", name, i + 1);
      return;
    }
    if (!visit(i, name)) return;
    i += ROWS_PER_ENTITY;
  }
}

}  // namespace

std::string clean_sipr_name(std::string_view name) {
  std::string_view text = text::rstrip(name);
  // Removes a footnote number at the end: "Пермь 1)" becomes "Пермь". A closing bracket without
  // digits before it stays.
  if (text.ends_with(")")) {
    std::size_t end = text.size() - 1;
    std::size_t digits = end;
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
    if (digits < end) text = text::rstrip(text.substr(0, digits));
  }
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    // The call moves pos past the whole character, so the bytes from start to pos are copied
    // together and no multi-byte letter is split.
    const char32_t c = text::next_code_point(text, pos);
    if (!is_superscript(c)) result.append(text.substr(start, pos - start));
  }
  return std::string(text::strip(result));
}

BalancePowerSiprData parse_balance_power_sipr(const std::filesystem::path& path) {
  const SheetRows rows = read_active_sheet(path);
  const std::size_t header = find_header_row(rows);
  const std::vector<std::string> groups = column_groups(rows, header);
  const std::vector<YearColumn> years = year_columns(rows, header);

  std::vector<YearColumn> forecast;
  std::vector<YearColumn> fact;
  // Estimate years count as forecast. Years under no label belong to neither list.
  for (const YearColumn& year : years) {
    const std::string group = group_of(groups, year.col);
    if (group == "Прогноз" || group == "Оценка") forecast.push_back(year);
    if (group == "Факт") fact.push_back(year);
  }
  // Without labels, or with no forecast among them, every year column is taken as forecast,
  // including those also listed as fact.
  if (groups.empty() || forecast.empty()) forecast = years;
  // Keeps the last two in sheet order: 2021, 2022, 2023 leave 2022 and 2023.
  if (fact.size() > 2) fact.erase(fact.begin(), fact.end() - 2);

  BalancePowerSiprData data;
  for (const YearColumn& year : forecast) data.year_columns.push_back(year.label);
  for_each_entity(rows, header, [&](std::size_t first, const std::string& name) {
    BalancePowerEntry entry;
    entry.name = name;
    entry.energy_consumption = values_at(rows[first], forecast);
    entry.max_power_consumption = values_at(rows[first + 1], forecast);
    entry.installed_capacity = values_at(rows[first + 2], forecast);
    // Without fact columns the labels and both value lists stay empty together.
    if (!fact.empty()) {
      for (const YearColumn& year : fact) entry.fact_year_labels.push_back(year.label);
      entry.fact_energy_last2 = values_at(rows[first], fact);
      entry.fact_max_power_last2 = values_at(rows[first + 1], fact);
    }
    data.entries.push_back(std::move(entry));
    return true;
  });
  std::vector<std::string> shown = data.entry_names();
  // Shortens only the names in the log message; the returned data keeps all entries.
  if (shown.size() > 15) shown.resize(15);
  std::vector<std::string> fact_labels;
  for (const YearColumn& year : fact) fact_labels.push_back(year.label);
  VLOG_INFO(parser_balance_power_logger(), "СИПР: заголовок в строке {}, прогноз [{}], факт [{}], записей {}: {}", header + 1,
            text::join(data.year_columns, ", "), text::join(fact_labels, ", "), data.entries.size(),
            text::join(shown, ", "));
  return data;
}

std::pair<std::size_t, std::optional<std::size_t>> get_sipr_header_and_entry_row(const std::filesystem::path& path,
                                                                                 std::string_view entry_name) {
  return get_sipr_header_and_entry_row(read_active_sheet(path), entry_name);
}

// Names are compared after cleaning, so entry_name has to be given without footnote marks. The
// first match wins; a missing name gives an empty second part, while a missing header row throws.
std::pair<std::size_t, std::optional<std::size_t>> get_sipr_header_and_entry_row(const SheetRows& rows,
                                                                                 std::string_view entry_name) {
  const std::size_t header = find_header_row(rows);
  std::optional<std::size_t> found;
  for_each_entity(rows, header, [&](std::size_t first, const std::string& name) {
    if (name != entry_name) return true;
    found = first;
    // False ends the walk at the first match.
    return false;
  });
  return {header, found};
}

}  // namespace velto::bm
