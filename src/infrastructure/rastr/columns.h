#pragma once
// Wrappers of a table's column collection and of one column of the calculation package. Every
// read goes to the package; nothing is cached.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/enum/enum.h"
#include "engine/api/i_columns.h"

namespace velto::rastr {

// Column property codes read by get_prop.
VELTO_CODE_ENUM(ColumnProp,
                (NAME, 0), (TYPE, 1), (SIZE, 2), (PRECISION, 3), (TITLE, 4), (FORMULA, 5), (FL_AFOR, 6),
                (FL_XRM, 7), (ENUM_REF, 8), (DESCRIPTION, 9), (MIN, 10), (MAX, 11), (SCALE, 12));

class Column {
 public:
  // A missing column object raises "Колонка не найдена или не инициализирована.".
  explicit Column(std::shared_ptr<engine::IColumn> column);

  std::string name() const { return col_rastr_->name(); }
  int type_() const { return static_cast<int>(col_rastr_->type()); }
  int index() const { return col_rastr_->index(); }
  Value z(long index) const { return col_rastr_->z(index); }
  std::string zs(long index) const { return col_rastr_->zs(index); }
  void set_z(long index, const Value& value) { col_rastr_->set_z(index, value); }
  Value get_prop(ColumnProp prop) const { return col_rastr_->prop(static_cast<int>(prop)); }
  // The value, column name or formula assigned to every selected row of the table.
  void calc(const Value& value) { col_rastr_->calc(value); }
  // Whether the column holds texts (type code 2).
  bool type_is_str() const;
  engine::IColumn& col_rastr() const { return *col_rastr_; }
  // The text form: the name.
  std::string str() const { return name(); }

 private:
  std::shared_ptr<engine::IColumn> col_rastr_;
};

class Columns {
 public:
  // A missing collection raises "Колонки не найдены или не инициализированы.".
  Columns(std::shared_ptr<engine::IColumns> columns, std::string table_name);

  Column operator()(const std::string& name) const;
  // Index of the column, -1 when missing; with `err` a missing column raises.
  int find(const std::string& name, bool err = false) const;
  // Names of all columns in order, without those beginning with "_" or "ti_".
  std::vector<std::string> filter_names() const;
  // Every column in index order.
  std::vector<Column> gen_cols() const;
  // Whether every field of the comma list exists; raises at the first missing one with `error`.
  bool availability(const std::string& names, bool error = true) const;
  int size() const { return cols_rastr_->count(); }
  const std::string& table_name() const { return table_name_; }
  // "Колнок: " and the column count.
  std::string str() const;

  // Blanks removed, each ",," turned into "," in one left-to-right pass, commas stripped at both ends.
  static std::string check_format(const std::string& columns);
  static std::set<std::string> columns_str_to_set(const std::string& text);
  static std::string columns_set_to_str(const std::set<std::string>& names);

 private:
  std::shared_ptr<engine::IColumns> cols_rastr_;
  std::string table_name_;
};

}  // namespace velto::rastr
