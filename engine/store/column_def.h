#pragma once
// Definition of one column: name, type and the fifteen properties of the automation interface.

#include <string>

#include "engine/api/rastr_types.h"

namespace velto::engine {

struct ColumnDef {
  std::string name;
  ColumnType type = ColumnType::Real;
  int width = 8;
  int precision = 0;
  std::string title;
  std::string formula;  // non-empty: a derived column, computed when read
  Value afor;
  Value xrm;
  std::string ref;  // "table.column" for a reference, otherwise an enum list
  std::string description;
  Value min;
  Value max;
  Value scale;
  Value p13;
  Value p14;
  Value default_value;  // empty: 0 or ""
};

// How the values of a column type are kept.
enum class Storage { Int, Real, Text };
Storage storage_of(ColumnType type);

// A valid type code (0..6) as a type; raises RastrEngineError otherwise.
ColumnType column_type_from_code(std::int64_t code);

Value column_prop(const ColumnDef& def, ColumnProp code);
// Sets a property other than name and type (those change the table and go through it).
void set_column_prop(ColumnDef& def, ColumnProp code, const Value& value);

// A reference declared through property 8: "table.column".
struct ColumnRef {
  std::string table;
  std::string column;
};
// The reference a property-8 text declares, or nothing (an enum list or empty).
bool parse_column_ref(const std::string& text, ColumnRef& out);

}  // namespace velto::engine
