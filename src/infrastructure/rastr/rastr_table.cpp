/*
 * Carries values between the program and one engine table. Most operations first write a selection
 * into the table and then read, assign, count, search or delete by it, so a method that sets one
 * also changes what later calls without a selection work on. Bulk reads and writes pass their
 * column list through column_list, where an empty list becomes the full set of fields. Frames are
 * built from the engine's typed columns when it offers them and from plain rows otherwise, while
 * single cells and column-wide assignments go through cols_.
 */
#include "infrastructure/rastr/rastr_table.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "core/value/value_repr.h"

namespace velto::rastr {
namespace {

auto rastr_table_logger() { return velto::log::get("velto.infrastructure.rastr"); }

// Called from the constructor's initializer list, so a null table raises before the object exists
// and the other methods can use table_ without testing it.
std::shared_ptr<engine::IColumns> table_columns_of(const std::shared_ptr<engine::ITable>& table) {
  if (!table) throw ValueError("Таблица не найдена или не инициализирована.");
  return table->cols();
}

// Whatever is neither Real nor Text is framed as integers. rastr_table_column_of relies on the
// same split to choose which of the three value vectors to move out.
velto::ColumnType rastr_table_frame_type(engine::ColumnType type) {
  return type == engine::ColumnType::Real   ? velto::ColumnType::Float
         : type == engine::ColumnType::Text ? velto::ColumnType::Text
                                            : velto::ColumnType::Int;
}

// The selected values of one column as a frame column of the kind get_df gives it.
velto::Column rastr_table_column_of(engine::ColumnValues&& values) {
  switch (rastr_table_frame_type(values.type)) {
    case velto::ColumnType::Int: return velto::Column::from_integers(std::move(values.ints));
    case velto::ColumnType::Float: return velto::Column::from_reals(std::move(values.reals));
    default: return velto::Column::from_texts(std::move(values.texts));
  }
}

}  // namespace

// The name argument tests for null itself because the order in which the two arguments of cols_
// are evaluated is unspecified: it may run before table_columns_of has raised. The engine is held
// as a plain pointer and must outlive the wrapper.
RastrTable::RastrTable(std::shared_ptr<engine::ITable> table, engine::IRastr& rastr)
    : table_(table), rastr_(&rastr), cols_(table_columns_of(table), table ? table->name() : std::string()) {}

std::string RastrTable::column_list(const std::string& columns) const {
  const std::string list = Columns::check_format(columns);
  return list.empty() ? text::join(cols_.filter_names(), ",") : list;
}

// The column list is worked out before the selection is touched, so an exception there leaves the
// selection in force as it was. With no selection given, the rows are those of the last one set.
Rows RastrTable::get_array(const std::string& columns, const std::optional<std::string>& selection) {
  const std::string list = column_list(columns);
  if (selection) table_->set_sel(*selection);
  return table_->write_safe_array(list, "000");
}

std::optional<DataTable> RastrTable::get_df(const std::string& columns, const std::optional<std::string>& selection) {
  auto found = found_frame(columns, selection, false);
  if (!found) return std::nullopt;
  return std::move(found->frame);
}

std::optional<RastrTable::FoundRows> RastrTable::get_df_with_rows(const std::string& columns,
                                                                  const std::optional<std::string>& selection) {
  return found_frame(columns, selection, true);
}

// Tries the engine's typed columns first, which bring the row indices with them, and falls back to
// rows of values when the table gives none. Both ways return nothing for zero rows. In the
// fallback the types come from the column definitions, and the indices from a walk over the
// selection that get_array used.
std::optional<RastrTable::FoundRows> RastrTable::found_frame(const std::string& columns,
                                                             const std::optional<std::string>& selection,
                                                             bool with_rows) {
  const std::string list = column_list(columns);
  const std::vector<std::string> names = text::split(list, ",");
  if (auto selected = table_->selected_columns(list, selection)) {
    if (selected->rows.empty()) return std::nullopt;
    std::vector<std::pair<ColumnKey, velto::Column>> frame_columns;
    frame_columns.reserve(names.size());
    // Values are paired with names by position, so the engine must return one column per name, in
    // the order of the list.
    for (std::size_t c = 0; c < names.size(); ++c)
      frame_columns.emplace_back(ColumnKey(names[c]), rastr_table_column_of(std::move(selected->columns[c])));
    return FoundRows{DataTable::from_columns(std::move(frame_columns)), std::move(selected->rows)};
  }
  const Rows rows = get_array(list, selection);
  if (rows.empty()) return std::nullopt;
  // The first row stands for all: three names against a row of two values raise here, before the
  // frame is built with mismatched columns.
  if (names.size() != rows.front().size())
    throw ValueError(fmt::format("Количество колонок {} в таблице {} не совпадает с количеством столбцов в массиве {}.",
                                 list, name(), rows.front().size()));
  std::vector<ColumnKey> keys;
  std::vector<velto::ColumnType> types;
  for (const auto& n : names) {
    keys.emplace_back(n);
    types.push_back(rastr_table_frame_type(static_cast<engine::ColumnType>(cols_(n).type_())));
  }
  FoundRows found{DataTable::from_rows(std::move(keys), types, rows), {}};
  if (!with_rows) return found;
  found.rows.reserve(rows.size());
  // Each index found is the starting point of the next search, and a negative one ends the walk:
  // with rows 2 and 5 selected it goes -1, 2, 5 and stops. The selection must not change between
  // get_array and this loop, or the indices would no longer belong to the frame's rows.
  for (long r = table_->find_next_sel(-1); r >= 0; r = table_->find_next_sel(r))
    found.rows.push_back(static_cast<std::uint32_t>(r));
  return found;
}

// Values are matched to columns by position, not by name: a frame of a and b written with the list
// "x,y" puts a into x and b into y. A list given by the caller must therefore follow the frame's
// column order.
long RastrTable::set_df(const DataTable& frame, const std::optional<std::string>& columns, int type_) {
  std::string list;
  if (columns) {
    list = *columns;
  } else {
    std::vector<std::string> names;
    for (const auto& key : frame.keys()) names.push_back(key.name());
    list = text::join(names, ",");
  }
  Rows rows;
  rows.reserve(frame.row_count());
  for (std::size_t r = 0; r < frame.row_count(); ++r) rows.push_back(frame.row_values(r));
  return set_array(list, rows, type_);
}

// The mode is cast straight to the engine's enumeration, so the caller must pass a valid load
// code, such as those of TYPE_IMPORT_RM.
long RastrTable::set_array(const std::string& columns, const Rows& rows, int type_) {
  return table_->read_safe_array(static_cast<engine::LoadMode>(type_), column_list(columns), rows);
}

long RastrTable::set_kept_array(const std::string& columns, const std::shared_ptr<const Rows>& rows, int type_) {
  return table_->read_kept_array(static_cast<engine::LoadMode>(type_), column_list(columns), rows);
}

RastrTable& RastrTable::select(const std::string& selection) {
  table_->set_sel(selection);
  return *this;
}

// The order matters: calc assigns to the rows selected at that moment, and the new selection stays
// in force afterwards.
void RastrTable::calc_sel(const std::string& selection, const std::string& column, const Value& value) {
  table_->set_sel(selection);
  cols_(column).calc(value);
}

// Reads the key fields of the selected rows, appends the value to each row and writes them back as
// data. In a table keyed by ny with rows 5 and 8 selected, the text "A" for name is sent as the
// list "ny,name" with the rows {5, "A"} and {8, "A"}.
void RastrTable::set_value_by_sel(const std::string& selection, const std::string& column, const Value& value,
                                  int type_) {
  const std::string keys = Columns::check_format(key());
  Rows rows = get_array(keys, selection);
  for (auto& row : rows) row.push_back(value);
  set_array(keys + "," + column, rows, type_);
}

// The caller must have set the selection beforehand. Text is refused because calc would accept it
// as a formula instead of a number.
void RastrTable::set_number_on_selection(const std::string& column, const Value& number) {
  if (!is_number(number)) throw TypeError("Не число для колонки " + column + ": " + velto::as_text(number));
  cols_(column).calc(number);
}

// The column's type decides the route: text columns need a choice between copying and literal
// writing, while for numeric columns the value goes to calc, which evaluates formulas.
void RastrTable::set_value_by_formula(const std::string& selection, const std::string& column,
                                      const Value& formula) {
  if (cols_(column).type_is_str()) {
    // A column name copies that column; anything else is written as literal text.
    const std::string text = velto::as_text(formula);
    const auto names = cols_.filter_names();
    const bool is_column = !text.empty() && std::find(names.begin(), names.end(), text) != names.end();
    if (is_column)
      calc_sel(selection, column, formula);
    else
      set_value_by_sel(selection, column, formula);
    return;
  }
  // A numeric column: blanks removed and a decimal comma allowed.
  if (const auto* text = std::get_if<std::string>(&formula)) {
    // For example, "1 200,5" is passed on as "1200.5". Values that are not text skip this step.
    calc_sel(selection, column, text::replace(text::replace(*text, " ", ""), ",", "."));
    return;
  }
  calc_sel(selection, column, formula);
}

// A blank selection is logged and replaced instead of raised, so the caller still gets an
// aggregate. The selection is handed to the engine as an argument, and set_sel is not called here.
Value RastrTable::get_calc_by_fun(const std::string& column, const std::string& selection,
                                  const std::string& fun_name) {
  std::string sel = selection;
  if (text::strip(sel).empty()) {
    VLOG_ERROR(rastr_table_logger(), "Выборка для функции rastr.Calc не должна быть пустой. Заменена на 1");
    sel = "1";
  }
  return rastr_->calc(fun_name, name(), column, sel);
}

// A blank selection is refused first because it would select the whole table. index_by_sel then
// raises unless exactly one row matches, so the index used for the cell is that of a real row.
Value RastrTable::get_value_column_by_sel(const std::string& column, const std::string& selection) {
  if (text::strip(selection).empty())
    throw ValueError(fmt::format("Не задана выборка для поля {} таблицы {}", column, name()));
  const long index = index_by_sel(selection);
  return cols_(column).z(index);
}

// With `error` on, the result holds a value whenever the method returns, which is why add_row
// dereferences it without a test.
std::optional<std::string> RastrTable::check_field(const std::string& field, bool error) const {
  std::string trimmed(text::strip(field));
  if (cols_.find(trimmed) >= 0) return trimmed;
  if (error) throw ValueError(fmt::format("В таблице {} отсутствует поле {}.", name(), trimmed));
  return std::nullopt;
}

// With `error` off, several matches give the first row and no match gives -1, so the caller must
// test the result before using it as an index.
long RastrTable::index_by_sel(const std::string& sel, bool error) {
  table_->set_sel(sel);
  const long n = table_->count();
  if (n != 1 && error) throw ValueError(fmt::format("В таблице {} по выборке {} найдено {} строк", name(), sel, n));
  return table_->find_next_sel(-1);
}

// The key is turned into a selection, which replaces the one in force. A branch key of two parts
// means np=0: {10, 20} becomes "ip=10&iq=20&np=0". The ends are not tried in reverse, so {20, 10}
// asks for a different branch.
long RastrTable::index_by_key(const std::vector<Value>& key) {
  if (name() == "vetv") {
    if (key.size() != 2 && key.size() != 3)
      throw ValueError(fmt::format("Ключ ветви должен состоять из 2 или 3 частей: {}", text::list_text(key)));
    const std::string np = key.size() == 3 ? velto::as_text(key[2]) : "0";
    return index_by_sel(fmt::format("ip={}&iq={}&np={}", velto::as_text(key[0]), velto::as_text(key[1]), np));
  }
  if (key.size() != 1) throw ValueError(fmt::format("Ключ таблицы {} должен быть одним значением", name()));
  return index_by_sel(fmt::format("{}={}", this->key(), velto::as_text(key[0])));
}

std::string RastrTable::del_row(const std::string& selection) {
  table_->set_sel(selection);
  // Counted before the deletion, since afterwards the selected rows are gone and the message could
  // not give their number.
  const long n = table_->count();
  table_->del_rows();
  return fmt::format("В таблице {} по выборке {} удалено строк: {}", name(), selection, n);
}

std::string RastrTable::copy_row(long index, const std::optional<std::string>& new_key) {
  table_->dup_row(index);
  std::string text = fmt::format("В таблице {} строка c индексом {} дублирована", name(), index);
  if (!new_key) return text;
  std::vector<std::string> parts = text::split(*new_key, ",");
  // Supplies np when a branch key is given by its two ends: "10,20" becomes 10, 20, 0 for the
  // fields ip, iq, np. When the key is already complete, the extra part lies past the last field
  // and the loop ignores it.
  parts.emplace_back("0");
  const std::vector<std::string> fields = text::split(key(), ",");
  // The new key goes to the row right after the source, which is taken to be the duplicate; the
  // source row keeps its own key.
  for (std::size_t i = 0; i < fields.size() && i < parts.size(); ++i)
    cols_(std::string(text::strip(fields[i]))).set_z(index + 1, std::string(text::strip(parts[i])));
  return text + " с заданием ключа " + *new_key;
}

long RastrTable::add_row(const std::vector<std::pair<std::string, Value>>& fields) {
  if (fields.empty()) throw ValueError("Параметры не заданы.");
  table_->add_row();
  // The new row is taken to be the last one, so its index is the size after the addition less one.
  const long index = size() - 1;
  std::string mapping;
  for (const auto& [field, value] : fields) {
    const std::string name = *check_field(field);
    Column column = cols_(name);
    Value written = value;
    // Texts are adapted to the column's type, and other values are written unchanged. In a text
    // column points become commas, so "1.5" is stored as "1,5".
    if (const auto* text = std::get_if<std::string>(&value)) {
      if (column.type_is_str()) {
        written = text::replace(*text, ".", ",");
      } else {
        const std::string number = text::replace(*text, ",", ".");
        // The decimal point decides the conversion: "0,5" becomes "0.5" and is written as a real,
        // while "12" is written as an integer.
        if (number.find('.') != std::string::npos)
          written = velto::as_double(Value{number});
        else
          written = velto::as_int(Value{number});
      }
    }
    column.set_z(index, written);
    // The log line shows the value as the caller gave it, not as it was converted.
    mapping += (mapping.empty() ? "" : ", ") + text::repr(field) + ": " + text::repr(value);
  }
  VLOG_INFO(rastr_table_logger(), "\tВ таблицу <{}> добавлена строка <{{{}}}> с индексом [{}]", name(), mapping, index);
  return index;
}

}  // namespace velto::rastr
