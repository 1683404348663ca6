#pragma once
// One item of the user's equipment workbook as the check reads it: ratings in kA, the place parsed,
// the kind settled. Also the key text that points back to the row from tables and files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/cell_error.h"
#include "core/table/data_table.h"
#include "domain/tkz/equipment/equipment_place.h"
#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto::tkz {

// The column of tables made from rows that carries the key text.
inline constexpr std::string_view EQ_ID_COLUMN = "_eq_id";

// "{path}|{sheet}|{row}" and back; the parser gives nothing for a text of another form.
std::string format_eq_id_key(const EquipmentRowId& eq_id);
std::optional<EquipmentRowId> parse_eq_id_key(std::string_view key);

// Whether the trimmed text is a whole number: an optional sign and decimal digits.
bool is_int(std::string_view text);
// The first of 110, 150, 220, 330, 500, 750 kV whose digits occur anywhere in the text.
std::optional<int> find_unom(std::string_view text);

struct EquipmentRow {
  EquipmentRowId eq_id;
  std::int64_t ny = 0;
  Place place;
  std::string name;
  std::optional<double> unom;
  std::string vetv_name;
  std::string kind;
  std::string type_;
  std::optional<double> i_nom;
  std::optional<double> i_otkl;
  std::optional<double> i_term;
  std::optional<double> i_din;
  std::optional<double> t_term;
  std::optional<double> b_term;
  std::optional<double> t_otkl;

  // The kind names a breaker.
  bool is_breaker() const;

  // One row of a check reading (columns by their titles; missing columns read as blank).
  static EquipmentRow from_series(const RowView& row, EquipmentRowId eq_id);
  // Title → value in the order of the check workbooks; a field without value is VALUE_DEFAULT.
  RowMapping to_dict() const;
};

DataTable rows_to_dataframe(const std::vector<EquipmentRow>& rows);

}  // namespace velto::tkz
