/*
 * Carries out the operations behind the table and column handles on the tables in store_, and
 * passes calculations on to the hooks. Stored cells are read and written directly, while
 * selections and formula columns go through an ExprSession built over the store and the shared
 * programs_ cache. Formula columns can be read but not written: cell writes, column assignment and
 * bulk writes check for them before changing anything. Bulk writes in Update mode go to a
 * RepeatedUpdates object kept as per-workspace state, and the other modes go to merge_rows.
 */
#include "engine/workspace/workspace.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/rastr_expr/token.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/expr/expr_session.h"
#include "engine/store/cell_convert.h"
#include "engine/store/repeated_update.h"
#include "engine/store/row_merge.h"
#include "engine/workspace/proxies.h"

namespace velto::engine {
namespace {

// Calls a hook with the workspace first and the caller's arguments after it. decltype(auto) passes
// the hook's own return type through, so void hooks and value hooks share this one path. An unset
// hook raises an error that carries the given name.
template <class Hook, class... Args>
decltype(auto) dispatch(const Hook& hook, const char* name, Workspace& ws, Args&&... args) {
  if (!hook) throw RastrEngineError(fmt::format("Расчёт {} не реализован во встроенном расчётном ядре", name));
  return hook(ws, std::forward<Args>(args)...);
}

// Column indices of a comma list; an empty list is every column.
std::vector<int> column_indices(const Table& table, const std::string& columns) {
  // Indices come out in the order of the list, and a name given twice yields its index twice. An
  // unknown name raises, so callers can use the indices without checking them again.
  const auto names = split_names(columns);
  std::vector<int> out;
  if (names.empty()) {
    for (int c = 0; c < table.column_count(); ++c) out.push_back(c);
    return out;
  }
  for (const auto& n : names) {
    const int c = table.find(n);
    if (c < 0) throw RastrEngineError(fmt::format("Поле {} не найдено в таблице {}", n, table.name()));
    out.push_back(c);
  }
  return out;
}

[[noreturn]] void fail_read_only(const Table& table, const Column& column) {
  throw RastrEngineError(fmt::format("Поле {} таблицы {} вычисляется по формуле «{}» и не может быть изменено",
                                     column.name(), table.name(), column.def().formula));
}

}  // namespace

// Members are initialised in declaration order, so the proxy receives *this while hooks_, states_
// and programs_ do not exist yet.
Workspace::Workspace(CalculationHooks hooks)
    : tables_proxy_(std::make_unique<TablesProxy>(*this)), hooks_(std::move(hooks)) {}
// Defined here because the header only forward-declares TablesProxy, and unique_ptr needs the
// complete type to destroy it.
Workspace::~Workspace() = default;

ITables& Workspace::tables() { return *tables_proxy_; }

std::string Workspace::engine_name() const { return "встроенное расчётное ядро Velto"; }

Value Workspace::calc(const std::string& fun, const std::string& table_name, const std::string& column,
                      const std::string& selection) {
  // The table is looked up first, so a wrong table name raises before the selection is evaluated.
  const Table& t = store_.table(table_name);
  ExprSession session(store_, &programs_);
  return session.aggregate(fun, t, t.column(column), session.select(t, selection));
}

int Workspace::rgm(const std::string& param) { return dispatch(hooks_.rgm, "rgm", *this, param); }
void Workspace::calc_idop(double temperature, double emergency_pct, const std::string& selection) {
  dispatch(hooks_.calc_idop, "CalcIdop", *this, temperature, emergency_pct, selection);
}
int Workspace::step_ut(const std::string& param) { return dispatch(hooks_.step_ut, "step_ut", *this, param); }
int Workspace::ut_param(int code) { return dispatch(hooks_.ut_param, "ut_Param", *this, code); }
void Workspace::ut_form_control() { dispatch(hooks_.ut_form_control, "ut_FormControl", *this); }
void Workspace::clear_control() { dispatch(hooks_.clear_control, "ClearControl", *this); }
void Workspace::add_control(long position, const std::string& name) {
  dispatch(hooks_.add_control, "AddControl", *this, position, name);
}
std::vector<double> Workspace::nonsymm_shunt(const NonsymmShuntArgs& args) {
  return dispatch(hooks_.nonsymm_shunt, "nonsymm_shunt", *this, args);
}
void Workspace::sensiv_start(const std::string& param) { dispatch(hooks_.sensiv_start, "sensiv_start", *this, param); }
void Workspace::sensiv_back(int kind, double dv, long ip, long iq, long np) {
  dispatch(hooks_.sensiv_back, "sensiv_back", *this, kind, dv, ip, iq, np);
}
void Workspace::sensiv_write(const std::string& param) { dispatch(hooks_.sensiv_write, "sensiv_write", *this, param); }
void Workspace::sensiv_end() { dispatch(hooks_.sensiv_end, "sensiv_end", *this); }
void Workspace::ekv(const std::string& param) { dispatch(hooks_.ekv, "ekv", *this, param); }

std::vector<std::uint32_t> Workspace::select_rows(const Table& table, std::string_view selection) const {
  ExprSession session(store_, &programs_);
  return session.select(table, selection);
}

std::vector<double> Workspace::read_numbers(const Table& table, std::string_view column) const {
  const Column& c = table.column(column);
  // A stored column is returned straight from the table. A derived one is compiled once and then
  // run for each row, whatever the table's selection is.
  if (!c.is_formula()) return table.numbers(column);
  ExprSession session(store_, &programs_);
  const int program = session.compile_column(table, c);
  std::vector<double> out(table.rows());
  for (std::size_t r = 0; r < out.size(); ++r) out[r] = session.number(program, r);
  return out;
}

Table& Workspace::table_by_id(std::uint64_t id) {
  if (Table* t = store_.by_id(id)) return *t;
  throw RastrEngineError("Таблица не найдена или не инициализирована.");
}

Table& Workspace::add_table(const std::string& name) {
  Table& t = store_.add(name);
  // Records the template loaded last as the owner. Workspace::save compares this name with the
  // template's declared name to decide whether the table is written.
  t.set_template_name(last_template_);
  return t;
}

void Workspace::set_sel(Table& table, const std::string& selection) {
  // Blank text means every row and needs no session.
  if (rastr_expr::trim_expression(selection).empty()) {
    table.selection().select_all();
    return;
  }
  ExprSession session(store_, &programs_);
  // The rows are computed before assign() runs, so a selection that raises leaves the previous one
  // in place.
  table.selection().assign(session.select(table, selection));
}

Rows Workspace::write_safe_array(const Table& table, const std::string& columns) const {
  const std::vector<int> indices = column_indices(table, columns);
  const std::vector<std::uint32_t> rows = table.selection().rows(table.rows());
  ExprSession session(store_, &programs_);
  // Runs parallel to indices: -1 marks a stored column, another value is the compiled program. For
  // columns a and b where only b is a formula, it holds {-1, p}, and row r becomes {a's cell at r,
  // result of p at r}. Compiling here keeps that work out of the row loop.
  std::vector<int> programs;
  for (const int c : indices)
    programs.push_back(table.column(c).is_formula() ? session.compile_column(table, table.column(c)) : -1);
  Rows out;
  out.reserve(rows.size());
  for (const std::uint32_t r : rows) {
    Row row;
    row.reserve(indices.size());
    for (std::size_t k = 0; k < indices.size(); ++k) {
      const Column& c = table.column(indices[k]);
      row.push_back(programs[k] < 0 ? c.get(r) : slot_to_column_value(session.run(programs[k], r), table, c));
    }
    out.push_back(std::move(row));
  }
  return out;
}

SelectedColumns Workspace::selected_columns(Table& table, const std::string& columns,
                                           const std::optional<std::string>& selection) {
  // One session for the selection and the values: a formula the selection computed is not computed again.
  ExprSession session(store_, &programs_);
  // Without a selection the table's current one is used and left alone. A given text replaces it
  // for later calls too, and blank text selects every row.
  if (selection) {
    if (rastr_expr::trim_expression(*selection).empty())
      table.selection().select_all();
    else
      table.selection().assign(session.select(table, *selection));
  }
  const std::vector<int> indices = column_indices(table, columns);
  SelectedColumns out;
  // Taken after the selection has been settled, because the row list and the column values must
  // describe the same rows in the same order.
  out.rows = table.selection().rows(table.rows());
  out.columns.reserve(indices.size());
  for (const int c : indices) out.columns.push_back(session.column_values(table, table.column(c), out.rows));
  return out;
}

namespace {

// The columns a bulk write in that mode puts values into; raises for a bad mode, no columns or a formula.
std::vector<int> written_columns(const Table& table, LoadMode mode, const std::string& columns) {
  // The mode may come from a plain number cast to the enum, so values outside 0 to 3 are refused
  // here.
  if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 3)
    throw RastrEngineError(fmt::format("Недопустимый режим загрузки {}", static_cast<int>(mode)));
  const auto names = split_names(columns);
  // This check has to come before column_indices(), which reads an empty list as every column and
  // would turn a forgotten list into a write to the whole table.
  if (names.empty()) throw RastrEngineError(fmt::format("Не заданы поля для записи в таблицу {}", table.name()));
  std::vector<int> targets = column_indices(table, columns);
  for (const int c : targets)
    if (table.column(c).is_formula()) fail_read_only(table, table.column(c));
  return targets;
}

}  // namespace

long Workspace::read_safe_array(Table& table, LoadMode mode, const std::string& columns, const Rows& rows) {
  // Mode, names and formula columns are checked before any row is touched.
  const std::vector<int> targets = written_columns(table, mode, columns);
  // The RepeatedUpdates object is made on first use and shared with read_kept_array(), so both
  // entry points work on the same state.
  if (mode == LoadMode::Update) return calculation_state<RepeatedUpdates>().update(table, targets, rows);
  IncomingRows incoming = incoming_from_rows(table, targets, rows);
  return merge_rows(table, mode, std::move(incoming));
}

long Workspace::read_kept_array(Table& table, LoadMode mode, const std::string& columns,
                                const std::shared_ptr<const Rows>& rows) {
  // Only Update hands over the shared pointer itself. The other modes dereference it here, so it
  // must not be null.
  if (mode != LoadMode::Update) return read_safe_array(table, mode, columns, *rows);
  return calculation_state<RepeatedUpdates>().update(table, written_columns(table, mode, columns), rows);
}

void Workspace::delete_selected(Table& table) {
  // One flag per row, 1 meaning erase. With four rows and rows 1 and 3 selected it becomes {0, 1,
  // 0, 1}; when everything is selected it starts filled with ones. Flagging first and erasing in
  // one call avoids indices that shift as rows disappear.
  std::vector<char> erase(table.rows(), table.selection().is_all() ? 1 : 0);
  if (!table.selection().is_all())
    for (const std::uint32_t r : table.selection().rows(table.rows())) erase[r] = 1;
  table.erase_flagged(erase);
}

Value Workspace::column_value(const Table& table, const Column& column, long row) const {
  // Checked while the row is still signed, since the cast to size_t would turn a negative row into
  // a huge index.
  table.check_row(row);
  if (!column.is_formula()) return column.get(static_cast<std::size_t>(row));
  ExprSession session(store_, &programs_);
  const int program = session.compile_column(table, column);
  return slot_to_column_value(session.run(program, static_cast<std::size_t>(row)), table, column);
}

void Workspace::set_column_value(Table& table, int column, long row, const Value& value) {
  table.check_row(row);
  const Column& c = table.column(column);
  if (c.is_formula()) fail_read_only(table, c);
  // Must be copied before the write: it is what references in other tables are matched against.
  const Value old_value = c.get(static_cast<std::size_t>(row));
  table.set(column, static_cast<std::size_t>(row), value);
  // The cell is read back so that references receive the value as stored, which may differ from
  // the one passed in if the column converted it.
  if (renum_wp_) renumber_references(table, c, old_value, c.get(static_cast<std::size_t>(row)));
}

// Finds the columns whose ref names this table and column, and replaces the old value with the new
// one in their rows. If cell t.k changes from 5 to 7, a column with ref "t.k" has its fives turned
// into sevens and its other values left alone. Tables are written directly rather than through
// set_column_value(), so a change here does not set off further renumbering.
void Workspace::renumber_references(const Table& table, const Column& column, const Value& old_value,
                                    const Value& new_value) {
  if (old_value == new_value) return;
  const std::string target = table.name() + "." + column.name();
  const double old_number = column.storage() == Storage::Text ? 0 : velto::as_double(old_value);
  std::size_t changed = 0;
  for (int t = 0; t < store_.count(); ++t) {
    Table& other = store_.at(t);
    for (int k = 0; k < other.column_count(); ++k) {
      Column& ref = other.column(k);
      // The changed column itself is passed over even when its ref points back to it, so its other
      // rows keep their values.
      if (ref.def().ref != target || &ref == &column) continue;
      for (std::size_t r = 0; r < other.rows(); ++r) {
        // A text column is compared with the old value's text, a numeric one with its number.
        const bool match = ref.storage() == Storage::Text ? ref.texts()[r] == velto::as_text(old_value)
                                                           : ref.number(r) == old_number;
        if (!match) continue;
        other.set(k, r, new_value);
        ++changed;
      }
    }
  }
  VLOG_DEBUG(velto::log::get("velto.engine"), "Перенумерация {}: {} -> {}, изменено ссылок: {}", target,
             velto::as_text(old_value), velto::as_text(new_value), changed);
}

// Writes to the selected rows. A value that is not text is stored as given, while text is compiled
// as a formula and run per row, so a literal string has to be written in expression syntax. Blank
// text stores a default-constructed Value.
void Workspace::assign_column(Table& table, int column, const Value& value_or_formula) {
  const Column& c = table.column(column);
  if (c.is_formula()) fail_read_only(table, c);
  const std::vector<std::uint32_t> rows = table.selection().rows(table.rows());
  const auto* text = std::get_if<std::string>(&value_or_formula);
  if (!text) {
    table.set_rows(column, rows, value_or_formula);
    return;
  }
  // A view into the caller's string, which must outlive the compile call below.
  const std::string_view formula = rastr_expr::trim_expression(*text);
  if (formula.empty()) {
    table.set_rows(column, rows, Value{});
    return;
  }
  // Every value is computed before the first is written: a formula may read its own column.
  ExprSession session(store_, &programs_);
  const int program = session.compile(table, formula);
  std::vector<Value> values;
  values.reserve(rows.size());
  for (const std::uint32_t r : rows) values.push_back(slot_to_column_value(session.run(program, r), table, c));
  // values[k] was computed for rows[k], so both lists must keep the same order.
  for (std::size_t k = 0; k < rows.size(); ++k) table.set(column, rows[k], values[k]);
}

void Workspace::set_column_prop(Table& table, int column, int code, const Value& value) {
  // The cast below does no checking of its own, so the code must already lie between 0 and
  // kColumnPropCount - 1.
  if (code < 0 || code >= kColumnPropCount)
    throw RastrEngineError(fmt::format("Недопустимый код свойства столбца: {}", code));
  const auto prop = static_cast<ColumnProp>(code);
  // Name and type changes go through the table rather than the column's definition; the remaining
  // properties are written to the definition directly.
  if (prop == ColumnProp::Name) {
    table.rename_column(column, velto::as_text(value));
  } else if (prop == ColumnProp::Type) {
    std::int64_t type_code = 0;
    try {
      type_code = velto::as_int(value);
    } catch (const std::exception&) {
      // Turns a conversion failure into the engine's own error type, quoting the rejected value.
      throw RastrEngineError(fmt::format("Недопустимый код типа столбца: {}", velto::as_text(value)));
    }
    table.change_column_type(column, column_type_from_code(type_code));
  } else {
    // The engine:: prefix is needed, as the bare name would find this member function instead of
    // the free one.
    engine::set_column_prop(table.column(column).def(), prop, value);
  }
}

}  // namespace velto::engine
