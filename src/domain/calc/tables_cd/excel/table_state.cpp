#include "domain/calc/tables_cd/excel/table_state.h"

#include "core/enum/enum.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto::tables_cd {

std::string_view TableState::caption() const { return enum_value(enum_from_name<NameTableCD>(tag())); }

std::optional<std::string> TableState::to_determine_cell_fill(double /*value*/, std::string_view /*parameter*/,
                                                              const ParameterLimits& /*limits*/) const {
  return std::nullopt;
}

double TableState::width_column(std::string_view index_name) const {
  if (index_name == kLevelNameSrs || index_name == kLevelNameRegime) return 40.0;
  if (index_name == kLevelNumberDrawing) return 15.0;
  if (index_name == kLevelParameters) return 20.0;
  return 10.0;
}

}  // namespace velto::tables_cd
