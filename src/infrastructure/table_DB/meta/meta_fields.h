#pragma once
// Conversions shared by the row models: reading one field from a stored row and writing it back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto::meta_fields {

// The value as text; the empty text when there is none.
std::string text(const MappingView& row, std::string_view column);
// The value as text, none when there is none.
std::optional<std::string> optional_text(const MappingView& row, std::string_view column);
// The value as an integer (a stored 3.0 gives 3); `fallback` when there is none or it is the
// empty text. ValueError for a value that is not a number.
std::int64_t integer(const MappingView& row, std::string_view column, std::int64_t fallback);
// The same, none when there is none or it is the empty text.
std::optional<std::int64_t> optional_integer(const MappingView& row, std::string_view column);
// The value as a real number, none when there is none. ValueError for a value that is not a number.
std::optional<double> optional_real(const MappingView& row, std::string_view column);

// Appends the field when it holds a value.
template <class T>
void put_optional(RowMapping& mapping, std::string_view column, const std::optional<T>& value) {
  if (value) mapping.emplace_back(std::string(column), Value(*value));
}
inline void put(RowMapping& mapping, std::string_view column, Value value) {
  mapping.emplace_back(std::string(column), std::move(value));
}

}  // namespace velto::meta_fields
