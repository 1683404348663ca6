/*
 * Gives callers handles to tables and columns that hold ids instead of pointers. Every call looks
 * the table up again by its id, and a column handle then finds its column in that table, so a
 * handle never works on an object that has since been replaced. The collection proxies check names
 * and indexes and hand out these handles, while reading, writing and selection are mostly passed
 * on to the workspace. The proxies keep a reference to the workspace, which must outlive them.
 */
#include "engine/workspace/proxies.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/api/rastr_engine_error.h"
#include "engine/store/cell_convert.h"

namespace velto::engine {

// --- ColumnProxy ---

ColumnProxy::ColumnProxy(Workspace& ws, std::uint64_t table_id, std::uint64_t column_id, int index_hint)
    : ws_(ws), table_id_(table_id), column_id_(column_id), hint_(index_hint) {}

// Looked up on every call and not cached, since the table with this id may be gone by the next
// one.
Table& ColumnProxy::table() const { return ws_.table_by_id(table_id_); }

// The id decides which column is meant, and the index is only a hint for the search. The index
// found is kept for the next call, so even const methods change the proxy. Columns may shift
// without breaking the handle, but a removed one raises.
int ColumnProxy::resolve() const {
  const int i = table().index_of_id(column_id_, hint_);
  if (i < 0) throw RastrEngineError("Колонка не найдена или не инициализирована.");
  hint_ = i;
  return i;
}

std::string ColumnProxy::name() const { return table().column(resolve()).name(); }
ColumnType ColumnProxy::type() const { return table().column(resolve()).type(); }
int ColumnProxy::index() const { return resolve(); }

Value ColumnProxy::z(long row) const {
  Table& t = table();
  return ws_.column_value(t, t.column(resolve()), row);
}

// Real values go through number_text so that they get the store's number format; every other kind
// of value uses the general text conversion.
std::string ColumnProxy::zs(long row) const {
  const Value v = z(row);
  if (const auto* d = std::get_if<double>(&v)) return number_text(*d);
  return velto::as_text(v);
}

// The index is resolved anew for each write, so a column that has moved since the last call still
// receives its own value.
void ColumnProxy::set_z(long row, const Value& value) { ws_.set_column_value(table(), resolve(), row, value); }

void ColumnProxy::calc(const Value& value_or_formula) { ws_.assign_column(table(), resolve(), value_or_formula); }

Value ColumnProxy::prop(ColumnProp code) const { return column_prop(table().column(resolve()).def(), code); }

void ColumnProxy::set_prop(int code, const Value& value) { ws_.set_column_prop(table(), resolve(), code, value); }

// --- ColumnsProxy ---

int ColumnsProxy::count() const { return ws_.table_by_id(table_id_).column_count(); }

// The handle is bound to the column's id, with the present index as its first hint; a later change
// of column order does not redirect it.
std::shared_ptr<IColumn> ColumnsProxy::item(const std::string& name) const {
  Table& t = ws_.table_by_id(table_id_);
  const int i = t.find(name);
  if (i < 0) throw RastrEngineError(fmt::format("Поле {} не найдено в таблице {}", name, t.name()));
  return std::make_shared<ColumnProxy>(ws_, table_id_, t.column(i).id(), i);
}

std::shared_ptr<IColumn> ColumnsProxy::item(int index) const {
  Table& t = ws_.table_by_id(table_id_);
  if (index < 0 || index >= t.column_count())
    throw RastrEngineError(fmt::format("В таблице {} нет поля с индексом {}", t.name(), index));
  return std::make_shared<ColumnProxy>(ws_, table_id_, t.column(index).id(), index);
}

// Reports a missing column by a negative index, where item raises.
int ColumnsProxy::find(const std::string& name) const { return ws_.table_by_id(table_id_).find(name); }

std::shared_ptr<IColumn> ColumnsProxy::add(const std::string& name, ColumnType type) {
  Table& t = ws_.table_by_id(table_id_);
  // An enum can carry any number cast into it, so the code is checked before it is stored in a
  // column definition.
  if (static_cast<int>(type) < 0 || static_cast<int>(type) > 6)
    throw RastrEngineError(fmt::format("Недопустимый код типа столбца: {}", static_cast<int>(type)));
  ColumnDef def;
  def.name = name;
  def.type = type;
  // Starting format of the new column: text is 20 wide and the rest 8, and only Real gets
  // decimals, two of them.
  def.width = type == ColumnType::Text ? 20 : 8;
  def.precision = type == ColumnType::Real ? 2 : 0;
  // Added through the store, which owns the id counter; an id from elsewhere could repeat one
  // already handed out. The column goes in last, hence the hint of column_count() - 1 below.
  Column& c = ws_.store().add_column(t, std::move(def));
  return std::make_shared<ColumnProxy>(ws_, table_id_, c.id(), t.column_count() - 1);
}

// --- TableProxy ---

std::string TableProxy::name() const { return table().name(); }
std::string TableProxy::key() const { return table().key(); }
void TableProxy::set_key(const std::string& key) { table().set_key(key); }

// Looks at the first key field only, even when the key has several. Keys 3, 8 and 5 give 8; a
// column stored as neither Int nor Real raises.
Value TableProxy::max_key_value() const {
  const Table& t = table();
  // Also guards the searches below: max_element over an empty range returns its end, which must
  // not be dereferenced.
  if (t.key_fields().empty() || t.rows() == 0) return std::int64_t{0};
  const Column& c = t.column(t.key_fields().front());
  if (c.storage() == Storage::Int) return *std::max_element(c.ints().begin(), c.ints().end());
  if (c.storage() == Storage::Real) return *std::max_element(c.reals().begin(), c.reals().end());
  throw RastrEngineError(fmt::format("Ключевое поле {} таблицы {} не числовое", c.name(), t.name()));
}

std::string TableProxy::description() const { return table().description(); }
void TableProxy::set_description(const std::string& description) { table().set_description(description); }
std::string TableProxy::template_name() const { return table().template_name(); }
void TableProxy::set_template_name(const std::string& name) { table().set_template_name(name); }

// Counts the rows in the current selection, while size counts all rows of the table.
long TableProxy::count() const {
  const Table& t = table();
  return static_cast<long>(t.selection().count(t.rows()));
}

long TableProxy::size() const { return static_cast<long>(table().rows()); }

// A negative size is refused before the cast, which would otherwise turn -1 into an enormous row
// count.
void TableProxy::set_size(long rows) {
  if (rows < 0) throw RastrEngineError(fmt::format("Недопустимый размер таблицы {}: {}", table().name(), rows));
  table().resize(static_cast<std::size_t>(rows));
}

std::shared_ptr<IColumns> TableProxy::cols() const {
  table();  // a handle to a reset table raises here
  return std::make_shared<ColumnsProxy>(ws_, table_id_);
}

void TableProxy::set_sel(const std::string& selection) { ws_.set_sel(table(), selection); }

// The current row count is passed along, so the search follows a table resized between two calls.
long TableProxy::find_next_sel(long previous) const {
  const Table& t = table();
  return t.selection().next_after(previous, t.rows());
}

// The flags are accepted and have no effect on the result.
Rows TableProxy::write_safe_array(const std::string& columns, const std::string& /*flags*/) const {
  return ws_.write_safe_array(table(), columns);
}

std::optional<SelectedColumns> TableProxy::selected_columns(const std::string& columns,
                                                            const std::optional<std::string>& selection) {
  return ws_.selected_columns(table(), columns, selection);
}

long TableProxy::read_safe_array(LoadMode mode, const std::string& columns, const Rows& rows) {
  return ws_.read_safe_array(table(), mode, columns, rows);
}

// The rows are passed as shared ownership of constant data, so they can be held beyond this call
// without a copy; the caller must not change them through another pointer.
long TableProxy::read_kept_array(LoadMode mode, const std::string& columns, const std::shared_ptr<const Rows>& rows) {
  return ws_.read_kept_array(table(), mode, columns, rows);
}

void TableProxy::del_rows() { ws_.delete_selected(table()); }

void TableProxy::dup_row(long row) {
  Table& t = table();
  // Checked while the number is still signed, before the cast below can hide a negative row.
  t.check_row(row);
  t.duplicate_row(static_cast<std::size_t>(row));
}

// Grows the table by one row at the end, whatever is selected.
void TableProxy::add_row() {
  Table& t = table();
  t.resize(t.rows() + 1);
}

// --- TablesProxy ---

int TablesProxy::count() const { return ws_.store().count(); }

// A missing name raises in the store, so no handle is made for it. The handle keeps the id, not
// the name.
std::shared_ptr<ITable> TablesProxy::item(const std::string& name) const {
  return std::make_shared<TableProxy>(ws_, ws_.store().table(name).id());
}

std::shared_ptr<ITable> TablesProxy::item(int index) const {
  // The store's at() does no range check of its own, so the index has to be tested here.
  if (index < 0 || index >= ws_.store().count())
    throw RastrEngineError(fmt::format("Нет таблицы с индексом {}", index));
  return std::make_shared<TableProxy>(ws_, ws_.store().at(index).id());
}

// Answers -1 for a missing table instead of raising, so it suits a test for existence before item.
int TablesProxy::find(const std::string& name) const { return ws_.store().find(name); }

std::shared_ptr<ITable> TablesProxy::add(const std::string& name) {
  return std::make_shared<TableProxy>(ws_, ws_.add_table(name).id());
}

}  // namespace velto::engine
