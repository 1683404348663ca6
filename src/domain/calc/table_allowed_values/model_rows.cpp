/*
 * Readings of model values shared by the allowed-value tables, which turn missing or unusable
 * fields into plain defaults so that callers need no checks of their own.
 */
#include "domain/calc/table_allowed_values/model_rows.h"

#include <cmath>

#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::allowed_values {

ModelColumns model_columns(const rastr::RastrModelGOST& rm) {
  return {Value{CounterID::get_id("rm_id")}, rastr::temperature_value(rm.temperature), rm.nm().name_standard};
}

// Text, empty values and NaN all give 0.0.
double number_or_zero(const Value& value) {
  if (!is_number(value)) return 0.0;
  const double number = as_double(value);
  return std::isnan(number) ? 0.0 : number;
}

Value text_or_empty(const Value& value) { return Value{as_text(value)}; }

// Stripping just decides whether dname is blank; the name returned keeps its own spaces.
std::string display_name(const Value& dname, const Value& name) {
  const std::string shown = as_text(dname);
  if (!text::strip(shown).empty()) return shown;
  return as_text(name);
}

}  // namespace velto::allowed_values
