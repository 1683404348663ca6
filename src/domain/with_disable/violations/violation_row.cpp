#include "domain/with_disable/violations/violation_row.h"

#include "core/table/data_table.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::contingency {
namespace {

constexpr double kPermissiblePercent = 100.0;

std::optional<double> violation_row_cell(const RowView& row, const char* column) {
  if (!row.table().contains(column)) return std::nullopt;
  const Value value = row[column];
  if (is_empty(value)) return std::nullopt;
  return as_double(value);
}

}  // namespace

CalcNameDTN level_for_type_srs(std::optional<std::string_view> type_srs) {
  return type_srs && is_disable_like_type_srs(*type_srs) ? CalcNameDTN::ADTN : CalcNameDTN::DDTN;
}

bool is_violation_row(KeysBreach kind, CalcNameDTN level, std::optional<double> loading_ddtn,
                      std::optional<double> loading_adtn) {
  if (kind != KeysBreach::HIGH_I && kind != KeysBreach::HIGH_S) return true;
  const std::optional<double>& loading = level == CalcNameDTN::ADTN ? loading_adtn : loading_ddtn;
  return loading && *loading > kPermissiblePercent;
}

bool is_violation_row(const BaseBreachMeta& row, CalcNameDTN level) {
  if (const auto* current = dynamic_cast<const HighIMeta*>(&row))
    return is_violation_row(KeysBreach::HIGH_I, level, current->i_zag, current->i_zag_av);
  if (const auto* power = dynamic_cast<const HighSMeta*>(&row))
    return is_violation_row(KeysBreach::HIGH_S, level, power->s_zag, power->s_zag_av);
  return true;
}

bool is_violation_row(std::string_view kind, const RowView& row, CalcNameDTN level) {
  const auto found = enum_find_name<KeysBreach>(kind);
  if (!found) return true;
  if (*found == KeysBreach::HIGH_I)
    return is_violation_row(*found, level, violation_row_cell(row, "i_zag"), violation_row_cell(row, "i_zag_av"));
  if (*found == KeysBreach::HIGH_S)
    return is_violation_row(*found, level, violation_row_cell(row, "s_zag"), violation_row_cell(row, "s_zag_av"));
  return true;
}

}  // namespace velto::contingency
