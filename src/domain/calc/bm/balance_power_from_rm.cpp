/*
 * Looks up the power and the name of one area in a model. Both lookups let area_of turn the scope
 * and number into a zone configuration and a selection such as "na=5", then query that zone's
 * table with it. Exceptions from the table calls become an empty result, and the power lookup also
 * logs them.
 */
#include "domain/calc/bm/balance_power_from_rm.h"

#include <cmath>
#include <fmt/format.h>

#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "core/value/value.h"
#include "infrastructure/rastr/rastr_model_fun/zone_configs.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_tables.h"

namespace velto::bm {
namespace {

const std::shared_ptr<spdlog::logger>& balance_power_from_rm_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.balance_power_from_rm");
  return instance;
}

struct Area {
  const rastr::ZoneConfig* zone;
  std::string selection;
};

// The name lookup passes warn = false, so a bad scope or number is not reported a second time
// after the power lookup.
std::optional<Area> area_of(const std::string& scope, const std::string& number, bool warn) {
  const auto key = SCOPE_TO_ZONE().find(scope);
  if (key == SCOPE_TO_ZONE().end()) {
    if (warn) balance_power_from_rm_logger()->warn("БМ РМ: неизвестный выбор «{}»", scope);
    return std::nullopt;
  }
  const std::optional<double> value = text::try_parse_double(text::strip(number));
  // The negated comparison rejects NaN as well as huge values, which keeps the cast to long long
  // defined. A number such as 12.7 is cut to 12.
  if (!value || !(std::fabs(*value) < 1e15)) {
    if (warn) balance_power_from_rm_logger()->warn("БМ РМ: некорректный номер «{}»", number);
    return std::nullopt;
  }
  const auto num_val = static_cast<long long>(std::trunc(*value));
  // Each key in SCOPE_TO_ZONE must exist in ZONE_CONFIGS: at() throws otherwise, and both callers
  // run this outside their try blocks.
  return Area{&rastr::ZONE_CONFIGS().at(key->second), fmt::format("{}={}", key->second, num_val)};
}

// Numeric text is accepted too; a value that is neither number nor text gives nothing.
std::optional<double> number_of(const Value& value) {
  if (is_number(value)) return as_double(value);
  if (is_text(value)) return text::try_parse_double(text::strip(as_text(value)));
  return std::nullopt;
}

}  // namespace

// Scopes are matched by exact text, so the keys must equal the strings passed in by the caller.
const std::map<std::string, std::string>& SCOPE_TO_ZONE() {
  static const std::map<std::string, std::string> scopes{{"Районы", "na"}, {"Территории", "npa"}, {"Объединения", "no"}};
  return scopes;
}

std::optional<double> get_power_from_rm(rastr::RastrModelGOST& rm, const std::string& scope, const std::string& number) {
  const std::optional<Area> area = area_of(scope, number, true);
  if (!area) return std::nullopt;
  try {
    rastr::RastrTable table = rastr::zone_table(*rm.tb, *area->zone);
    return number_of(table.get_calc_by_fun(area->zone->pop_column, area->selection, "val"));
  } catch (const std::exception& error) {
    balance_power_from_rm_logger()->warn("БМ РМ: ошибка чтения {} по {}: {}", area->zone->pop_column, area->selection, error.what());
    return std::nullopt;
  }
}

std::string get_zone_name_from_rm(rastr::RastrModelGOST& rm, const std::string& scope, const std::string& number) {
  const std::optional<Area> area = area_of(scope, number, false);
  if (!area) return {};
  try {
    rastr::RastrTable table = rastr::zone_table(*rm.tb, *area->zone);
    if (!table.check_field("name", false)) return {};
    table.select(area->selection);
    // Searching from -1 finds the first selected row; a negative result means that the selection
    // matched nothing.
    const long row = table.find_next_sel(-1);
    if (row < 0) return {};
    return std::string(text::strip(as_text(table.cols()("name").z(row))));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace velto::bm
