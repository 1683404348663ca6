/*
 * Reads one workbook row into an EquipmentRow and writes such rows back as title-to-value maps or
 * a table. On the way in, ratings lose their blank, zero and unreadable forms and become empty
 * optionals, and the currents i_otkl, i_term and i_din are brought to kA by magnitude. On the way
 * out an empty optional becomes VALUE_DEFAULT again. from_series depends on its order: i_otkl has
 * to be settled before i_term and kind, which both draw on it.
 */
#include "domain/tkz/equipment/equipment_row.h"

#include <algorithm>
#include <array>

#include "core/error/error.h"
#include "core/table/string_matching.h"
#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "domain/network/preparation_data_values.h"
#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_names.h"
#include "infrastructure/config/data_energy/constants.h"
#include "infrastructure/config/data_energy/equipment.h"

namespace velto::tkz {
namespace {

// Above these a rating cell was typed in amperes.
constexpr double kAmpereThreshold = 120;
constexpr double kDynamicAmpereThreshold = 200;
// A kind text is replaced by the nearest title only when they are this alike.
constexpr double kKindMinScore = 80;


Value cell(const RowView& row, TableEquipment column) {
  const auto position = row.table().find(ColumnKey(enum_text(column)));
  return position ? row[*position] : Value{};
}

std::string trimmed_text(const Value& value) { return std::string(text::strip(as_text(value))); }

bool is_blank_or_default(const Value& value) {
  const std::string text = trimmed_text(value);
  return text.empty() || text == VALUE_DEFAULT;
}

// Blank, zero, "-" and text that does not read as a number give no value.
std::optional<double> rating(const Value& value) {
  if (is_blank_or_default(value)) return std::nullopt;
  // An unreadable number counts as no value, so one bad cell does not stop the reading of the
  // whole row.
  try {
    const double number = to_float(value);
    if (number == 0) return std::nullopt;
    return number;
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::optional<double> current_ka(const Value& value, double ampere_threshold) {
  auto number = rating(value);
  // The comparison is strict and the unit is judged by size alone: with the threshold 120, a cell
  // of 31500 becomes 31.5 while 120 stays 120. The dynamic current has the higher threshold, so
  // 160 there is still taken as kA.
  if (number && *number > ampere_threshold) *number /= 1000;
  return number;
}

std::string settle_kind(const Value& value, const std::optional<double>& i_otkl) {
  // A positive breaking current decides the kind by itself, whatever the kind cell says, so this
  // test comes before the text is looked at.
  if (i_otkl && *i_otkl > 0) return std::string(enum_value(NameTypeEquipment::SWITCH).title);
  if (is_blank_or_default(value)) return std::string(VALUE_DEFAULT);
  const std::string text = trimmed_text(value);
  std::vector<std::string> titles(NAME_TYPE_EQUIPMENT_VALUES.begin(), NAME_TYPE_EQUIPMENT_VALUES.end());
  // An exact title is returned before the similarity search, so a correctly typed kind can't be
  // swapped for another.
  if (std::find(titles.begin(), titles.end(), text) != titles.end()) return text;
  const auto best = find_in_list(titles, text, 1);
  // A score of exactly 80 is not enough; below or at it the user's own text is kept as the kind.
  if (!best.empty() && best.front().score > kKindMinScore) return best.front().candidate;
  return text;
}

Value or_default(const std::optional<double>& value) {
  return value ? Value{*value} : Value{std::string(VALUE_DEFAULT)};
}

Value text_or_default(const std::string& value) {
  return value.empty() ? Value{std::string(VALUE_DEFAULT)} : Value{value};
}

}  // namespace

std::string format_eq_id_key(const EquipmentRowId& eq_id) { return eq_id.to_text(); }

std::optional<EquipmentRowId> parse_eq_id_key(std::string_view key) {
  return EquipmentRowId::parse(Value{std::string(key)});
}

bool is_int(std::string_view text) {
  std::string_view digits = text::strip(text);
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // The emptiness check after the sign is removed rejects a lone "+" or "-".
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> find_unom(std::string_view text) {
  // The order of the voltage list decides, not the position in the text: "220/110" gives 110.
  for (const int u : ENERGY_CONSTANTS.u_nom_110_up)
    if (text.find(std::to_string(u)) != std::string_view::npos) return u;
  return std::nullopt;
}

// Upper-casing first makes the match independent of case, and the stem is enough, so longer names
// that contain it count as well.
bool EquipmentRow::is_breaker() const { return text::to_upper(kind).find("ВЫКЛ") != std::string::npos; }

EquipmentRow EquipmentRow::from_series(const RowView& row, EquipmentRowId eq_id) {
  EquipmentRow out;
  out.eq_id = std::move(eq_id);
  const Value ny = cell(row, TableEquipment::NY);
  // A cell of another type is judged by its text; when that is not a whole number, ny keeps its
  // initial 0.
  if (const auto* whole = std::get_if<std::int64_t>(&ny))
    out.ny = *whole;
  else if (const std::string ny_text = trimmed_text(ny); is_int(ny_text))
    out.ny = text::parse_int(ny_text);
  out.place = Place::from_raw(cell(row, TableEquipment::PLACE));
  out.name = trimmed_text(cell(row, TableEquipment::NAME));
  out.unom = rating(cell(row, TableEquipment::UNOM));
  out.vetv_name = trimmed_text(cell(row, TableEquipment::VETV_NAME));
  const Value type = cell(row, TableEquipment::TYPE);
  out.type_ = is_blank_or_default(type) ? std::string(VALUE_DEFAULT) : trimmed_text(type);
  out.i_nom = rating(cell(row, TableEquipment::INOM));
  out.i_otkl = current_ka(cell(row, TableEquipment::IOTKL), kAmpereThreshold);
  out.i_term = current_ka(cell(row, TableEquipment::ITERM), kAmpereThreshold);
  // A missing thermal current takes the breaking current, already in kA: a breaking cell of 31500
  // with a blank thermal cell gives 31.5 for both.
  if (!out.i_term) out.i_term = out.i_otkl;
  out.i_din = current_ka(cell(row, TableEquipment::IDIN), kDynamicAmpereThreshold);
  out.t_term = rating(cell(row, TableEquipment::T_TERM));
  out.b_term = rating(cell(row, TableEquipment::BTERM));
  out.t_otkl = rating(cell(row, TableEquipment::T_OTKL));
  // Uses the parsed i_otkl, so it must stay after the current is read.
  out.kind = settle_kind(cell(row, TableEquipment::KIND), out.i_otkl);
  return out;
}

RowMapping EquipmentRow::to_dict() const {
  // rows_to_dataframe takes headings and cells from this list by position, so an entry must be
  // present for every row, even when its value is only the default.
  return {
      {std::string(EQ_ID_COLUMN), Value{format_eq_id_key(eq_id)}},
      {enum_text(TableEquipment::NY), Value{ny}},
      {enum_text(TableEquipment::PLACE), Value{place.raw()}},
      {enum_text(TableEquipment::NAME), Value{name}},
      {enum_text(TableEquipment::UNOM), or_default(unom)},
      {enum_text(TableEquipment::VETV_NAME), Value{vetv_name}},
      {enum_text(TableEquipment::KIND), text_or_default(kind)},
      {enum_text(TableEquipment::TYPE), text_or_default(type_)},
      {enum_text(TableEquipment::INOM), or_default(i_nom)},
      {enum_text(TableEquipment::IOTKL), or_default(i_otkl)},
      {enum_text(TableEquipment::ITERM), or_default(i_term)},
      {enum_text(TableEquipment::T_TERM), or_default(t_term)},
      {enum_text(TableEquipment::BTERM), or_default(b_term)},
      {enum_text(TableEquipment::IDIN), or_default(i_din)},
      {enum_text(TableEquipment::T_OTKL), or_default(t_otkl)},
  };
}

DataTable rows_to_dataframe(const std::vector<EquipmentRow>& rows) {
  std::vector<ColumnKey> keys;
  // The headings come from a default-constructed row, so a table made from no rows still has its
  // full set of columns.
  for (const auto& [column, value] : EquipmentRow{}.to_dict()) keys.emplace_back(column);
  Rows values;
  values.reserve(rows.size());
  for (const EquipmentRow& row : rows) {
    Row line;
    // Values are added in to_dict order, the same order that gave the keys. Moving from them is
    // fine because the map is a temporary made for this loop.
    for (auto& [column, value] : row.to_dict()) line.push_back(std::move(value));
    values.push_back(std::move(line));
  }
  return DataTable::from_rows(std::move(keys), values);
}

}  // namespace velto::tkz
