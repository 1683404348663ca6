#pragma once
// The kinds a table column can be, and how kinds combine when values of two kinds meet.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/value/value.h"

namespace velto {

enum class ColumnType : std::uint8_t {
  Int,    // std::int64_t
  Float,  // double
  Text,   // UTF-8 text; also the permissive kind that keeps mixed values as they were given
  Bool,
};

// "int64", "float64", "object", "bool": the kind names that stored schemas and logs use.
std::string_view column_type_name(ColumnType type);

// Kind of one value; none for a null.
std::optional<ColumnType> type_of_value(const Value& value);

// True when a column declared of that kind accepts the value: nulls and values of the kind,
// integers in a Float column (stored as reals), anything in a Text column.
bool fits_type(ColumnType declared, const Value& value);

// The kind that holds values of both: equal kinds stay, Int with Float is Float, any other mix is Text.
ColumnType common_type(ColumnType a, ColumnType b);

}  // namespace velto
