/*
 * Describes in one line of text what an assignment did to a table field. get_class_cor_table_info
 * picks the kind of report from the row count, the field and the formula. The one-row kinds share
 * InfoOneRow: its constructor keeps the old value, get_str reads the new one, looks for a readable
 * element name and leaves the wording to the kind's get_str_sub. InfoManyRow reads nothing from
 * the model and builds its line from the stored arguments alone.
 */
#include "infrastructure/rastr/rastr_model_formulas/cor_table_info.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::rastr {
namespace {

// A number to two decimals (truth values as 1 and 0); a text unchanged.
Value rounded(const Value& value) {
  if (is_bool(value)) return std::int64_t{std::get<bool>(value) ? 1 : 0};
  // Rounding also decides what counts as a change: 10.001 and 10.004 both become 10.0, so get_str
  // reports nothing for that pair.
  if (is_double(value)) return text::round_half_even(std::get<double>(value), 2);
  return value;
}

// A missing value becomes the word "None", which get_str tests for when it looks for an element
// name.
std::string shown(const Value& value) { return is_empty(value) ? "None" : as_text(value); }

// An edit by table name ("darea: Tc=0") has an empty selection: every row of the table, here its one row.
Value value_in_the_row(RastrTable& table, const std::string& field, const std::string& selection) {
  if (!text::strip(selection).empty()) return table.get_value_column_by_sel(field, selection);
  return table.cols()(field).z(table.index_by_sel(""));
}

// Numbers are compared as doubles because a whole 5 and a fractional 5.0 are different
// alternatives of Value and would be unequal under plain ==. A number and a text fall through to
// == and count as different.
bool same(const Value& a, const Value& b) {
  if (is_number(a) && is_number(b)) return as_double(a) == as_double(b);
  return a == b;
}

}  // namespace

InfoFields::InfoFields(RastrModel& rm, long num, std::string table_name, std::string selection, std::string field,
                       std::string formula)
    : rm(&rm),
      num(num),
      table_name(std::move(table_name)),
      selection(std::move(selection)),
      field(std::move(field)),
      formula(std::move(formula)) {}

bool InfoManyRow::fits(long num, const std::string&, const std::string&) { return num > 1; }

// The value shown is the formula text as it was given; it is not read back from the rows, which
// may end up with different results.
std::string InfoManyRow::get_str() {
  return fmt::format("{}: изменение параметра {} по выборке {}, значение {}, изменённых строк: {}", table_name, field,
                     selection, formula, num);
}

InfoOneRow::InfoOneRow(RastrModel& rm, long num, std::string table_name, std::string selection, std::string field,
                       std::string formula)
    : InfoFields(rm, num, std::move(table_name), std::move(selection), std::move(field), std::move(formula)) {
  // this-> is needed here: the bare names mean the constructor parameters, which have just been
  // moved from into the base class.
  RastrTable table = (*rm.tb)(this->table_name);
  start_value = rounded(value_in_the_row(table, this->field, this->selection));
}

// Reads the model at the moment of the call, so a call made before the write finds the old value
// again and returns the empty string.
std::string InfoOneRow::get_str() {
  RastrTable table = (*rm->tb)(table_name);
  end_value = rounded(value_in_the_row(table, field, selection));
  if (same(start_value, end_value)) return {};
  // The selection stands in as the element's name when no name column gives a usable text.
  std::string element = selection;
  const std::vector<std::string> names = table.cols().filter_names();
  // The order is a preference: "dname" wins over "name", and a blank or missing "dname" lets the
  // next candidate be tried. The column list is checked first, since a table need not have these
  // columns.
  for (const char* candidate : {"dname", "name", "Name"}) {
    if (std::find(names.begin(), names.end(), candidate) == names.end()) continue;
    const std::string value(text::strip(shown(value_in_the_row(table, candidate, selection))));
    if (!value.empty() && value != "None") {
      element = value;
      break;
    }
  }
  return get_str_sub(element, shown(start_value), shown(end_value));
}

// The formula is compared as text, so "1.0" or an expression that works out to 1 does not fit here
// and ends up in InfoAny.
bool InfoSta::fits_sub(const std::string& field, const std::string& formula) {
  return field == "sta" && (formula == "0" || formula == "1");
}
// The formula alone picks the word, "1" for switching off and "0" for switching on; fits_sub has
// already limited it to these two.
std::string InfoSta::get_str_sub(const std::string& element, const std::string&, const std::string&) const {
  return (formula == "1" ? "отключение: " : "включение: ") + element;
}

bool InfoGen::fits_sub(const std::string& field, const std::string&) { return field == "pg" || field == "P"; }
// The "c" before the start value is Latin, as the reports have always been written.
std::string InfoGen::get_str_sub(const std::string& element, const std::string& start, const std::string& end) const {
  return fmt::format("{}: изменение генерации c {} до {}", element, start, end);
}

bool InfoLoad::fits_sub(const std::string& field, const std::string&) { return field == "pn"; }
std::string InfoLoad::get_str_sub(const std::string& element, const std::string& start, const std::string& end) const {
  return fmt::format("{}: изменение нагрузки c {} до {}", element, start, end);
}

// Accepts every field, so it has to be tried last among the one-row kinds.
bool InfoAny::fits_sub(const std::string&, const std::string&) { return true; }
std::string InfoAny::get_str_sub(const std::string& element, const std::string& start, const std::string& end) const {
  return fmt::format("{}: изменение {} c {} до {}", element, field, start, end);
}

std::unique_ptr<InfoFields> get_class_cor_table_info(RastrModel& model, long num, const std::string& table_name,
                                                     const std::string& selection, const std::string& field,
                                                     const std::string& formula) {
  if (InfoManyRow::fits(num, field, formula))
    return std::make_unique<InfoManyRow>(model, num, table_name, selection, field, formula);
  if (num == InfoOneRow::count_row) {
    if (InfoSta::fits_sub(field, formula))
      return std::make_unique<InfoSta>(model, num, table_name, selection, field, formula);
    if (InfoGen::fits_sub(field, formula))
      return std::make_unique<InfoGen>(model, num, table_name, selection, field, formula);
    if (InfoLoad::fits_sub(field, formula))
      return std::make_unique<InfoLoad>(model, num, table_name, selection, field, formula);
    return std::make_unique<InfoAny>(model, num, table_name, selection, field, formula);
  }
  // Reached when num is zero or negative; the line then states that count of changed rows without
  // touching the table.
  return std::make_unique<InfoManyRow>(model, num, table_name, selection, field, formula);
}

}  // namespace velto::rastr
