/*
 * Gives access to a table's columns by name or index and turns comma lists of field names into
 * sets and back. The constructors refuse a null pointer, so the other methods use the collection
 * or column without testing it. The static list helpers work on text alone and never ask the
 * package.
 */
#include "infrastructure/rastr/columns.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/strings.h"

namespace velto::rastr {

Column::Column(std::shared_ptr<engine::IColumn> column) : col_rastr_(std::move(column)) {
  // The member is tested, not the parameter, which is empty after the move.
  if (!col_rastr_) throw ValueError("Колонка не найдена или не инициализирована.");
}

bool Column::type_is_str() const { return velto::as_int(get_prop(ColumnProp::TYPE)) == 2; }

Columns::Columns(std::shared_ptr<engine::IColumns> columns, std::string table_name)
    : cols_rastr_(std::move(columns)), table_name_(std::move(table_name)) {
  if (!cols_rastr_) throw ValueError("Колонки не найдены или не инициализированы.");
}

Column Columns::operator()(const std::string& name) const { return Column(cols_rastr_->item(name)); }

int Columns::find(const std::string& name, bool err) const {
  const int index = cols_rastr_->find(name);
  // Any negative index means a missing column; without `err` it is returned unchanged.
  if (index < 0 && err) throw ValueError(fmt::format("В таблице {} отсутствует поле {}.", table_name_, name));
  return index;
}

std::vector<std::string> Columns::filter_names() const {
  std::vector<std::string> names;
  const int n = cols_rastr_->count();
  for (int i = 0; i < n; ++i) {
    std::string name = cols_rastr_->item(i)->name();
    if (name.starts_with("_") || name.starts_with("ti_")) continue;
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<Column> Columns::gen_cols() const {
  std::vector<Column> out;
  const int n = cols_rastr_->count();
  for (int i = 0; i < n; ++i) out.emplace_back(cols_rastr_->item(i));
  return out;
}

bool Columns::availability(const std::string& names, bool error) const {
  // A semicolon raises even when `error` is false, since it makes the list itself malformed rather
  // than naming a missing field.
  if (names.find(';') != std::string::npos)
    throw ValueError(fmt::format("В таблице {} нельзя использовать символ \";\" в названии полей.", table_name_));
  for (const auto& name : text::split(text::replace(names, " ", ""), ",")) {
    if (cols_rastr_->find(name) >= 0) continue;
    // The lookup is repeated only to raise the message with the table and field names.
    if (error) find(name, true);
    return false;
  }
  return true;
}

std::string Columns::str() const { return fmt::format("Колнок: {}", size()); }

std::string Columns::check_format(const std::string& columns) {
  // Blanks go first because removing them can bring commas together: "a, ,b," becomes "a,,b,",
  // then "a,b,", and the strip leaves "a,b".
  const std::string compact = text::replace(text::replace(columns, " ", ""), ",,", ",");
  return std::string(text::strip(compact, ","));
}

// The set drops repeats and sorts the names: "b,a,b" gives a and b, which columns_set_to_str
// writes as "a,b", so the original order is lost.
std::set<std::string> Columns::columns_str_to_set(const std::string& text) {
  std::set<std::string> names;
  const std::string list = check_format(text);
  if (list.empty()) return names;
  for (auto& name : text::split(list, ",")) names.insert(std::move(name));
  return names;
}

std::string Columns::columns_set_to_str(const std::set<std::string>& names) { return text::join(names, ","); }

}  // namespace velto::rastr
