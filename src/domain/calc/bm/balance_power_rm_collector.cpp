/*
 * Stores one row per model in the BalancePowerRM table and later pivots that table into sheet rows
 * with a column per year. collect_balance_power_from_rm appends a row in the layout of table_keys
 * and table_types. fold_balance_power_rm finds the columns by title, groups the rows by RBU code,
 * temperature and tags, and takes one power per group and year. clear_balance_power_rm has to run
 * before the first model, otherwise earlier rows are folded in as well.
 */
#include "domain/calc/bm/balance_power_rm_collector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/calc/bm/balance_power_from_rm.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::bm {
namespace {

using K = KeyTableBalancePowerRMDB;

const std::shared_ptr<spdlog::logger>& balance_power_rm_collector_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.balance_power_rm_collector");
  return instance;
}

std::vector<ColumnKey> table_keys() {
  std::vector<ColumnKey> keys;
  for (const std::string_view title : K::class_values()) keys.emplace_back(std::string(title));
  return keys;
}

// Types go by position: the first column is the integer model id and the one at index 7 is the
// power. They must follow the order of K::class_values() and of the row built in
// collect_balance_power_from_rm.
std::vector<ColumnType> table_types() {
  std::vector<ColumnType> types(K::class_values().size(), ColumnType::Text);
  types.front() = ColumnType::Int;
  types[7] = ColumnType::Float;
  return types;
}

std::string trimmed(const Value& value) { return is_empty(value) ? std::string() : std::string(text::strip(as_text(value))); }

std::string temperature_cell(const TemperatureValue& temperature) {
  // A numeric temperature of 0 is stored as empty text, so such a model later falls into the same
  // group as one whose temperature text is blank.
  if (const auto* number = std::get_if<double>(&temperature)) return *number == 0 ? std::string() : text::float_repr(*number);
  return std::string(text::strip(std::get<std::string>(temperature)));
}

// Text of a cell, nothing for an absent one.
std::optional<std::string> rm_collector_cell_text(const DataTable& table, std::size_t row, std::optional<std::size_t> col) {
  if (!col) return std::nullopt;
  const Value value = table.at(row, *col);
  if (is_empty(value)) return std::nullopt;
  // A whole number held as a double is read as "2030", so it equals the same year or code held as
  // text. The 1e15 bound keeps the cast within the range of long long.
  if (is_double(value)) {
    const double number = as_double(value);
    if (std::fabs(number) < 1e15 && number == std::trunc(number)) return std::to_string(static_cast<long long>(number));
  }
  return std::string(text::strip(as_text(value)));
}

// Drops blank parts and evens out the spacing, except that AutoBsh follows its semicolon directly:
// "A;;B; AutoBsh" becomes "A; B;AutoBsh".
std::string normalised_tags(const std::string& tags) {
  std::vector<std::string> parts;
  for (const std::string& part : text::split(tags, ";")) {
    const std::string_view stripped = text::strip(part);
    if (!stripped.empty()) parts.emplace_back(stripped);
  }
  return text::replace(text::join(parts, "; "), "; AutoBsh", ";AutoBsh");
}

// A year that is not a number sorts as 0, ahead of the usual years.
double year_key(const std::string& year) {
  const auto number = text::try_parse_double(year);
  return number ? *number : 0.0;
}

}  // namespace

// A blank scope falls back to the default, but a blank number ends the call before the model is
// read. Without a power no row is written, so a failed model simply does not appear in the sheet.
void collect_balance_power_from_rm(rastr::RastrModelGOST& rm, const RmAreaChoice& choice) {
  const std::string scope = text::strip(choice.scope).empty() ? std::string(DEFAULT_RM_SCOPE) : choice.scope;
  if (text::strip(choice.number).empty()) {
    balance_power_rm_collector_logger()->warn("БМ РМ: не указан номер в панели БМ");
    return;
  }
  const NameGostRM& name = rm.nm();
  const std::optional<double> power = get_power_from_rm(rm, scope, choice.number);
  if (!power) {
    balance_power_rm_collector_logger()->warn("БМ РМ: не удалось получить мощность для РМ {}", name.name_standard);
    return;
  }
  const std::string zone_name = get_zone_name_from_rm(rm, scope, choice.number);
  const int code = static_cast<int>(name.code_rbu);
  // The cells are positional and must match the order of K::class_values(). An RBU code of 0 is
  // stored as empty text, and the power is kept to two decimals.
  const Row row{Value{std::int64_t{rm.id}},
                Value{trimmed(Value{name.season_max_min})},
                Value{code == 0 ? std::string() : std::to_string(code)},
                Value{temperature_cell(rm.temperature)},
                Value{trimmed(name.tags())},
                Value{trimmed(name.years())},
                Value{trimmed(Value{name.name_standard})},
                Value{text::round_half_even(*power, 2)},
                Value{zone_name}};
  const DataTable frame = DataTable::from_rows(table_keys(), table_types(), {row});
  BalancePowerRMDB::add_df(frame);  // the work database takes the process lock itself
  balance_power_rm_collector_logger()->info("БМ РМ: сохранена запись для РМ {} (мощность {} МВт)", name.name_standard,
                 text::format_fixed(*power, 1));
}

void clear_balance_power_rm() {
  BalancePowerRMDB::save_df(DataTable::from_rows(table_keys(), table_types(), {}));
}

// Tests availability first, so the table is not read when there is nothing in it.
std::optional<RmSheetRows> fold_balance_power_rm() {
  if (!BalancePowerRMDB::availability()) {
    balance_power_rm_collector_logger()->debug("БМ РМ: таблица BalancePowerRM пуста, лист не создаётся");
    return std::nullopt;
  }
  return fold_balance_power_rm(BalancePowerRMDB::get_df());
}

std::optional<RmSheetRows> fold_balance_power_rm(const DataTable& table) {
  if (table.row_count() == 0) {
    balance_power_rm_collector_logger()->debug("БМ РМ: таблица BalancePowerRM пуста, лист не создаётся");
    return std::nullopt;
  }
  // Looking columns up by title makes the fold independent of the column order in the table it
  // receives.
  const auto col = [&](std::string_view title) { return table.find(ColumnKey(std::string(title))); };
  const auto year_col = col(K::year);
  std::vector<std::string> years;
  for (std::size_t r = 0; r < table.row_count(); ++r)
    if (const auto year = rm_collector_cell_text(table, r, year_col); year && !year->empty() &&
                                                        std::find(years.begin(), years.end(), *year) == years.end())
      years.push_back(*year);
  // The stable sort keeps years with equal keys, such as several non-numeric ones, in their order
  // of first appearance.
  std::stable_sort(years.begin(), years.end(),
                   [](const std::string& a, const std::string& b) { return year_key(a) < year_key(b); });
  // A missing year column ends here too, since its cells read as absent and yield no year.
  if (years.empty()) {
    balance_power_rm_collector_logger()->warn("БМ РМ: годы не определены");
    return std::nullopt;
  }
  // Must come before the fold below, which dereferences the power column's index without testing
  // it.
  for (const std::string_view needed : {K::code_rbu, K::temperature, K::tags, K::season_max_min, K::power_mw})
    if (!col(needed)) {
      balance_power_rm_collector_logger()->warn("БМ РМ: отсутствует колонка {} в BalancePowerRM", needed);
      return std::nullopt;
    }
  // Absent values sort after every text.
  using GroupKey = std::array<std::pair<bool, std::string>, 3>;
  // The map also fixes the order of the sheet rows. Keys compare as text, so code "10" comes
  // before "9".
  std::map<GroupKey, std::vector<std::size_t>> groups;
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    GroupKey key;
    const std::optional<std::size_t> cols[] = {col(K::code_rbu), col(K::temperature), col(K::tags)};
    for (std::size_t k = 0; k < 3; ++k) {
      const auto value = rm_collector_cell_text(table, r, cols[k]);
      key[k] = {!value.has_value(), value.value_or("")};
    }
    groups[key].push_back(r);
  }
  RmSheetRows out;
  for (const std::string& year : years) {
    // "2030" becomes "2030 г.", while text with any other character is used unchanged.
    const bool digits = !year.empty() && std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
    out.year_columns.push_back(digits ? year + " г." : year);
  }
  for (const auto& [key, rows] : groups) {
    // The label takes the first non-empty season text of the group without its trailing dots, then
    // the tags in brackets. "Зима макс." with tags "A;B" gives "Зима макс (A; B)"; a group without
    // such text gets a dash.
    std::string rbu;
    for (const std::size_t r : rows)
      if (const auto text = rm_collector_cell_text(table, r, col(K::season_max_min)); text && !text->empty()) {
        rbu = *text;
        break;
      }
    while (!rbu.empty() && rbu.back() == '.') rbu.pop_back();
    rbu = std::string(text::strip(rbu));
    if (rbu.empty()) rbu = "—";
    const std::string tags = normalised_tags(key[2].second);
    BalancePowerRow row{tags.empty() ? rbu : rbu + " (" + tags + ")", {}};
    for (const std::string& year : years) {
      // Stays empty when the group has no row for the year, and is still pushed so that values
      // line up with year_columns.
      MaybeNumber value;
      for (const std::size_t r : rows)
        if (rm_collector_cell_text(table, r, year_col) == year) {
          const Value power = table.at(r, *col(K::power_mw));
          if (is_number(power)) value = as_double(power);
          else if (is_text(power)) value = text::try_parse_double(text::strip(as_text(power)));
          // The first row of the year decides even if its power cannot be read; later rows with
          // the same group and year are ignored.
          break;
        }
      row.values.push_back(value);
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace velto::bm
