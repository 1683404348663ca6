/*
 * Reads single fields of a stored row: each function fetches the value through MappingView::get,
 * settles the case of no value and leaves the conversion to the value helpers.
 */
#include "infrastructure/table_DB/meta/meta_fields.h"

namespace velto::meta_fields {

std::string text(const MappingView& row, std::string_view column) { return as_text(row.get(column)); }

std::optional<std::string> optional_text(const MappingView& row, std::string_view column) {
  const Value value = row.get(column);
  if (is_empty(value)) return std::nullopt;
  return as_text(value);
}

std::int64_t integer(const MappingView& row, std::string_view column, std::int64_t fallback) {
  // The fallback stands in only for a missing value; an error raised by the conversion still
  // reaches the caller.
  return optional_integer(row, column).value_or(fallback);
}

std::optional<std::int64_t> optional_integer(const MappingView& row, std::string_view column) {
  const Value value = row.get(column);
  if (is_empty(value)) return std::nullopt;
  // Tested before as_int, since an empty text is not a number.
  if (const auto* text = std::get_if<std::string>(&value); text && text->empty()) return std::nullopt;
  return as_int(value);
}

std::optional<double> optional_real(const MappingView& row, std::string_view column) {
  const Value value = row.get(column);
  if (is_empty(value)) return std::nullopt;
  return as_double(value);
}

}  // namespace velto::meta_fields
