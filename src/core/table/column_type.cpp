/*
 * Classifies single values by the position of the alternative Value holds and settles which kind
 * can take values of two kinds.
 */
#include "core/table/column_type.h"

namespace velto {

std::string_view column_type_name(ColumnType type) {
  switch (type) {
    case ColumnType::Int: return "int64";
    case ColumnType::Float: return "float64";
    case ColumnType::Text: return "object";
    case ColumnType::Bool: return "bool";
  }
  return "object";
}

std::optional<ColumnType> type_of_value(const Value& value) {
  // The cases are positions of alternatives in Value, so reordering those alternatives would
  // change the kinds given here; a null has index 0 and falls to the default.
  switch (value.index()) {
    case 1: return ColumnType::Bool;
    case 2: return ColumnType::Int;
    case 3: return ColumnType::Float;
    case 4: return ColumnType::Text;
    default: return std::nullopt;
  }
}

bool fits_type(ColumnType declared, const Value& value) {
  const auto kind = type_of_value(value);
  return !kind || *kind == declared || declared == ColumnType::Text ||
         (declared == ColumnType::Float && *kind == ColumnType::Int);
}

ColumnType common_type(ColumnType a, ColumnType b) {
  if (a == b) return a;
  const auto numeric = [](ColumnType t) { return t == ColumnType::Int || t == ColumnType::Float; };
  if (numeric(a) && numeric(b)) return ColumnType::Float;
  return ColumnType::Text;
}

}  // namespace velto
