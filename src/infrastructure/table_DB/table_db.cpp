/*
 * Carries out the reads and writes of work-database tables and adds helpers that make empty
 * frames, join a table onto a frame and number situations. TableDB asks for the database path on
 * each call, so it holds nothing but the table name. attach_table reads its right side through
 * get_df and therefore gets the same row order as other readers.
 */
#include "infrastructure/table_DB/table_db.h"

#include <functional>
#include <map>

#include "core/sqlite/sql.h"
#include "core/sqlite/sql_identifier.h"
#include "core/table/table_join.h"
#include "vocabulary/counter_id/code_srs.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto {
namespace {

// An empty id leaves its place blank but keeps the dots: 3, empty and 1 give "3..1".
std::string id_text(const Value& value) { return is_empty(value) ? std::string() : std::to_string(as_int(value)); }

// Fills (or replaces) the column with one text per row.
void put_text_column(DataTable& df, std::string_view name_column, const std::function<std::string(std::size_t)>& text) {
  Column column(ColumnType::Text);
  column.reserve(df.row_count());
  for (std::size_t row = 0; row < df.row_count(); ++row) column.push_back(text(row));
  const ColumnKey key{std::string(name_column)};
  // Replacing an existing column lets the helpers run again on the same frame without adding the
  // name twice.
  if (df.contains(key))
    df.replace_column(key, std::move(column));
  else
    df.add_column(key, std::move(column));
}

}  // namespace

DataTable frame_with_titles(std::span<const std::string_view> titles) {
  std::vector<std::pair<ColumnKey, Column>> columns;
  for (const std::string_view title : titles) {
    // A frame without rows has no values to show its types, so they are chosen by title; another
    // integer key would need adding to this test.
    const bool id = title == KeyModel::rm_id || title == KeyComb::comb_id || title == KeyAction::action_id;
    columns.emplace_back(column_key(title), Column(id ? ColumnType::Int : ColumnType::Text));
  }
  return DataTable::from_columns(std::move(columns));
}

void TableDB::save_df(const DataTable& df, bool index, const std::vector<std::string>& index_label) const {
  sql::SaveOptions options;
  options.if_exists = sql::IfExists::Replace;
  options.index = index;
  options.index_label = index_label;
  options.test_columns = false;
  sql::save_to_sqlite(work_database::path_db(), name_, df, options);
}

void TableDB::add_df(const DataTable& df) const {
  sql::SaveOptions options;
  options.if_exists = sql::IfExists::Append;
  options.test_columns = false;
  sql::save_to_sqlite(work_database::path_db(), name_, df, options);
}

bool TableDB::availability() const {
  const auto path = work_database::path_db();
  // The row check runs only when the table is found, since && stops at the first false.
  return sql::check_availability_in_db(path, name_) && sql::is_table_not_empty(path, name_);
}

// The model processes append their rows as they finish: a table of rows per model is read in the
// order of the model list (each model's rows as stored), so that nothing made of it depends on
// which model finished first.
DataTable TableDB::get_df() const {
  const auto path = work_database::path_db();
  const std::string rm_id(KeyModel::rm_id);
  const DataTable found = sql::get_df_from_sql_query("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", path,
                                                     {}, {Value(name_), Value(rm_id)});
  const bool per_model = found.row_count() == 1 && as_int(found.at(0, 0)) > 0;
  // rowid settles ties within a model: stored ids 2, 1, 2 come back as 1, 2, 2 with both rows of
  // model 2 in stored order. Without it SQLite may return rows of equal id in any order.
  const std::string order = per_model ? " ORDER BY " + sql::quote_identifier(rm_id) + ", rowid" : "";
  return sql::get_df_from_sql_query("SELECT * FROM " + sql::quote_identifier(name_) + order, path);
}

DataTable attach_table(const DataTable& df, const TableDB& table, const std::vector<std::string_view>& keys) {
  std::vector<ColumnKey> on;
  for (const std::string_view key : keys) {
    // Checked before the table is read, so a frame without a key costs no query and the error
    // names both table and column.
    if (!df.contains(std::string(key)))
      throw KeyError("Для присоединения таблицы " + table.name() + " нужна колонка " + std::string(key));
    on.emplace_back(std::string(key));
  }
  // Only the table's side has a suffix, so df keeps its own names when both sides share a title.
  JoinSpec spec{on, {}, JoinKind::Left, "", "_" + table.name()};
  return join_tables(df, table.get_df(), spec);
}

DataTable& add_column_key(DataTable& df, std::string_view name_column) {
  // These positions hold for the whole fill: put_text_column builds the new column apart and
  // changes df only after the last text is made. Ids 3, 12 and 1 give "3.12.1".
  const std::size_t rm = df.position(column_key(KeyModel::rm_id));
  const std::size_t comb = df.position(column_key(KeyComb::comb_id));
  const std::size_t action = df.position(column_key(KeyAction::action_id));
  put_text_column(df, name_column, [&](std::size_t row) {
    return id_text(df.at(row, rm)) + "." + id_text(df.at(row, comb)) + "." + id_text(df.at(row, action));
  });
  return df;
}

DataTable& add_column_key_with_code_rm(DataTable& df, std::string_view name_column) {
  const std::size_t code = df.position(column_key(KeyTableModelsDB::code_model));
  const std::size_t rm = df.position(column_key(KeyModel::rm_id));
  const std::size_t comb = df.position(column_key(KeyComb::comb_id));
  const std::size_t action = df.position(column_key(KeyAction::action_id));
  put_text_column(df, name_column, [&](std::size_t row) {
    const std::map<std::string, Value> ids{{std::string(KeyTableModelsDB::code_model), df.at(row, code)},
                                           {std::string(KeyModel::rm_id), df.at(row, rm)},
                                           {std::string(KeyComb::comb_id), df.at(row, comb)},
                                           {std::string(KeyAction::action_id), df.at(row, action)}};
    return CodeSRS::get_code_from_series(ids);
  });
  return df;
}

}  // namespace velto
