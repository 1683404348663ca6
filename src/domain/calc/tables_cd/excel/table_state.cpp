/*
 * Supplies the behaviour a kind gets when it overrides nothing: no cell fill, standard index
 * widths, and answers about situations read from `data`. Absent data counts as an empty table.
 */
#include "domain/calc/tables_cd/excel/table_state.h"

#include <algorithm>

#include "core/enum/enum.h"
#include "core/text/utf8.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto::tables_cd {

// The tag is looked up as an enumerator name, so a new kind needs a matching NameTableCD entry.
std::string_view TableState::caption() const { return enum_value(enum_from_name<NameTableCD>(tag())); }

std::optional<std::string> TableState::to_determine_cell_fill(double /*value*/, std::string_view /*parameter*/,
                                                              const ParameterLimits& /*limits*/) const {
  return std::nullopt;
}

bool TableState::has_situations() const { return data && !data->empty(); }

// The type is the first label level; the scan stops at the first match.
bool TableState::has_type(const std::string& type) const {
  if (!data) return false;
  for (std::size_t r = 0; r < data->row_count(); ++r)
    if (label_text(*data, r, 0) == type) return true;
  return false;
}

std::size_t TableState::longest_situation_name() const {
  if (!data) return 0;
  auto level = level_of(*data, kLevelNameSrs);
  // Tables without situation names are measured by their regime names; with neither level the
  // length is 0.
  if (!level) level = level_of(*data, kLevelNameRegime);
  std::size_t longest = 0;
  if (level)
    for (std::size_t r = 0; r < data->row_count(); ++r)
      longest = std::max(longest, text::utf8_length(label_text(*data, r, *level)));
  return longest;
}

double TableState::width_column(std::string_view index_name) const {
  if (index_name == kLevelNameSrs || index_name == kLevelNameRegime) return 40.0;
  if (index_name == kLevelNumberDrawing) return 15.0;
  if (index_name == kLevelParameters) return 20.0;
  return 10.0;
}

}  // namespace velto::tables_cd
