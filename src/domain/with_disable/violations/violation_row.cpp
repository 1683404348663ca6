/*
 * Decides whether a violation row counts as a violation at a given level. The overloads reduce
 * their input, a stored row object or a table row, to a kind and two loadings, and the first
 * overload then compares the loading of the level with 100 %. violation_row_count applies the same
 * rule to a whole table without going through rows, so a change to the rule must be made in both
 * places.
 */
#include "domain/with_disable/violations/violation_row.h"

#include "core/table/data_table.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::contingency {
namespace {

// Compared strictly: a loading of exactly 100 is not a violation.
constexpr double kPermissiblePercent = 100.0;

// A missing column and an empty cell both give no number, which the test treats as not overloaded.
std::optional<double> violation_row_cell(const RowView& row, const char* column) {
  if (!row.table().contains(column)) return std::nullopt;
  const Value value = row[column];
  if (is_empty(value)) return std::nullopt;
  return as_double(value);
}

// The loading column a row of the kind is judged by at the level; none for the kinds whose rows are
// all violations.
std::optional<const char*> loading_column(std::optional<KeysBreach> kind, CalcNameDTN level) {
  const bool adtn = level == CalcNameDTN::ADTN;
  if (kind == KeysBreach::HIGH_I) return adtn ? "i_zag_av" : "i_zag";
  if (kind == KeysBreach::HIGH_S) return adtn ? "s_zag_av" : "s_zag";
  return std::nullopt;
}

}  // namespace

CalcNameDTN level_for_type_srs(std::optional<std::string_view> type_srs) {
  // The level follows from the type alone; a missing type is judged by the long-term limits.
  return type_srs && is_disable_like_type_srs(*type_srs) ? CalcNameDTN::ADTN : CalcNameDTN::DDTN;
}

bool is_violation_row(KeysBreach kind, CalcNameDTN level, std::optional<double> loading_ddtn,
                      std::optional<double> loading_adtn) {
  if (kind != KeysBreach::HIGH_I && kind != KeysBreach::HIGH_S) return true;
  // Only the loading of the asked level counts. With 104 % long-term and 87 % emergency the row is
  // a violation at DDTN and none at ADTN.
  const std::optional<double>& loading = level == CalcNameDTN::ADTN ? loading_adtn : loading_ddtn;
  return loading && *loading > kPermissiblePercent;
}

bool is_violation_row(const BaseBreachMeta& row, CalcNameDTN level) {
  // The object's dynamic type tells the kind; a row of any other type counts as a violation.
  if (const auto* current = dynamic_cast<const HighIMeta*>(&row))
    return is_violation_row(KeysBreach::HIGH_I, level, current->i_zag, current->i_zag_av);
  if (const auto* power = dynamic_cast<const HighSMeta*>(&row))
    return is_violation_row(KeysBreach::HIGH_S, level, power->s_zag, power->s_zag_av);
  return true;
}

bool is_violation_row(std::string_view kind, const RowView& row, CalcNameDTN level) {
  const auto found = enum_find_name<KeysBreach>(kind);
  // A name outside the enum counts as a violation, and violation_row_count likewise counts all
  // rows for it.
  if (!found) return true;
  if (*found == KeysBreach::HIGH_I)
    return is_violation_row(*found, level, violation_row_cell(row, "i_zag"), violation_row_cell(row, "i_zag_av"));
  if (*found == KeysBreach::HIGH_S)
    return is_violation_row(*found, level, violation_row_cell(row, "s_zag"), violation_row_cell(row, "s_zag_av"));
  return true;
}

std::size_t violation_row_count(std::string_view kind, const DataTable& table, CalcNameDTN level) {
  const auto column_name = loading_column(enum_find_name<KeysBreach>(kind), level);
  if (!column_name) return table.row_count();
  // Agrees with the row test, where a missing loading column makes no row a violation.
  if (!table.contains(*column_name)) return 0;
  const Column& loadings = table.column(*column_name);
  std::size_t count = 0;
  if (loadings.type() == ColumnType::Float) {
    // The loadings as the search reads them: a column of reals, read without making a value of each cell.
    for (std::size_t r = 0; r < loadings.size(); ++r)
      count += !loadings.is_null(r) && loadings.float_at(r) > kPermissiblePercent ? 1 : 0;
    return count;
  }
  // Columns of another type are read cell by cell, with one buffer shared by all the reads.
  Value scratch;
  for (std::size_t r = 0; r < loadings.size(); ++r) {
    const Value& loading = loadings.cell(r, scratch);
    if (!is_empty(loading) && as_double(loading) > kPermissiblePercent) ++count;
  }
  return count;
}

}  // namespace velto::contingency
