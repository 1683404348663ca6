/*
 * Folds the flat rows of the active sheet into a tree: united systems, the power systems under
 * each, and the sub-entries of each power system. Two optionals hold the group now open at either
 * level, and a group moves into its parent when the next one opens or the rows end. Column B names
 * a row, and a number in column C tells a data row from a heading.
 */
#include <optional>

#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/calc/bm/oes_names.h"
#include "domain/calc/bm/parsers.h"
#include "domain/calc/bm/sheet_rows.h"

namespace velto::bm {
namespace {

constexpr std::size_t HEADING_ROWS = 5;
constexpr std::size_t COL_B = 1;
constexpr std::size_t COL_C = 2;

const std::shared_ptr<spdlog::logger>& parser_coeff_and_temp_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.parser_coeff_and_temp");
  return instance;
}

// A cell without a number keeps its place as a missing value, so the result has exactly `count`
// entries and index k belongs to column first + k.
std::vector<MaybeNumber> numbers(const SheetRow& row, std::size_t first, std::size_t count) {
  std::vector<MaybeNumber> values;
  values.reserve(count);
  for (std::size_t col = first; col < first + count; ++col) values.push_back(cell_number(row, col));
  return values;
}

CoeffAndTempEntry read_entry(const SheetRow& row, std::string name) {
  CoeffAndTempEntry entry;
  entry.name = std::move(name);
  entry.coefficients = numbers(row, 2, 8);          // C..J
  entry.temp_winter_control = numbers(row, 10, 6);  // K..P
  entry.temp_summer_control = numbers(row, 16, 6);  // Q..V
  entry.temp_winter_max = numbers(row, 22, 6);      // W..AB
  entry.temp_summer_min = numbers(row, 28, 6);      // AC..AH
  entry.temp_singles = numbers(row, 34, 7);         // AI..AO
  return entry;
}

bool is_power_system_name(std::string_view text) {
  return (text.starts_with("ЭС") || text.starts_with("Энергосистема")) && !text.starts_with("ОЭС");
}

}  // namespace

CoeffAndTempData parse_coeff_and_temp(const std::filesystem::path& path) {
  const SheetRows rows = read_active_sheet(path);
  CoeffAndTempData data;
  std::optional<CoeffAndTempOESGroup> oes;
  std::optional<CoeffAndTempESGroup> system;
  // A system is kept only while a united system is open. The reset is needed because moving out of
  // an optional leaves it engaged.
  const auto close_system = [&] {
    if (system && oes && !system->name.empty()) oes->energy_systems.push_back(std::move(*system));
    system.reset();
  };
  const auto close_oes = [&] {
    if (oes && !oes->name.empty()) data.groups.push_back(std::move(*oes));
    oes.reset();
  };
  for (std::size_t i = HEADING_ROWS; i < rows.size(); ++i) {
    const std::string b = cell_text(rows[i], COL_B);
    if (b.empty()) continue;
    const bool numbered = cell_number(rows[i], COL_C).has_value();
    if (!numbered) {
      if (is_united_system_name(b)) {
        // The system closes first because it is appended to the open united system; the other
        // order would lose the last system of the previous group.
        close_system();
        close_oes();
        oes = CoeffAndTempOESGroup{normalize_oes_name(b), {}};
      }
    } else if (is_power_system_name(b)) {
      close_system();
      system = CoeffAndTempESGroup{b, read_entry(rows[i], b), {}};
    } else if (system) {
      // Rows before the first system of a united system are skipped, since closing the previous
      // system left none open.
      system->sub_entries.push_back(read_entry(rows[i], system->name + " — " + b));
    }
  }
  close_system();
  close_oes();
  std::size_t systems = 0;
  for (const CoeffAndTempOESGroup& group : data.groups) systems += group.energy_systems.size();
  VLOG_INFO(parser_coeff_and_temp_logger(), "Коэффициенты и температуры БМ: ОЭС {} ({}), ЭС {}", data.groups.size(),
            text::join(data.oes_names(), ", "), systems);
  return data;
}

}  // namespace velto::bm
