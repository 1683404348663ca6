#pragma once
// One column of a table: values by row, text forms, assignment over the selection, properties.

#include <string>

#include "engine/api/rastr_types.h"

namespace velto::engine {

class IColumn {
 public:
  virtual ~IColumn() = default;

  virtual std::string name() const = 0;
  virtual ColumnType type() const = 0;
  // Position in the table's column collection, from 0.
  virtual int index() const = 0;

  virtual Value z(long row) const = 0;
  // Text form of the value at a row.
  virtual std::string zs(long row) const = 0;
  // Writes one value; a key change carries over to the references while RenumWP is on.
  virtual void set_z(long row, const Value& value) = 0;
  // Assigns a number, a text, another column's name or a formula to every selected row.
  virtual void calc(const Value& value_or_formula) = 0;

  virtual Value prop(ColumnProp code) const = 0;
  Value prop(int code) const { return prop(static_cast<ColumnProp>(code)); }
  virtual void set_prop(int code, const Value& value) = 0;
  void set_prop(ColumnProp code, const Value& value) { set_prop(static_cast<int>(code), value); }
};

}  // namespace velto::engine
