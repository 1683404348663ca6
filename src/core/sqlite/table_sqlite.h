#pragma once
// DataTable ⇄ SQLite: creating a table from a DataTable's columns, inserting its rows with bound
// values, and reading result rows back into a DataTable.
//
// Storage classes follow the column kinds: Int and Bool INTEGER (true as 1, false as 0), Float
// REAL, Text TEXT (texts, dates written as text, mixed values and columns without any value).
// Nulls and reals that are not a number are stored as NULL. A column is stored under its
// heading's text: the name for one heading level, "(a, b)" for several.
//
// Reading gives one column per result column, its kind inferred from the stored values (NULL as
// a null cell); a repeated result column name gets ".1", ".2", ... appended.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sqlite/sqlite_connection.h"
#include "core/table/data_table.h"

namespace velto::sql {

// Storage class of a column created or added for a DataTable column, by the kind's name. True/false
// columns are stored as integers, so a new flag column can be added like any other.
inline constexpr std::pair<std::string_view, std::string_view> type_frame_sqlite[] = {
    {"object", "TEXT"}, {"float64", "REAL"}, {"int64", "INTEGER"}, {"bool", "INTEGER"}};

std::string_view storage_class(ColumnType type);

// The stored title of a column.
std::string column_title(const ColumnKey& key);

// The stored titles of the row-label levels when the labels are written as leading columns:
// the given titles (one per level), else each level's name, else "index" for a single unnamed
// level and "level_<i>" for unnamed levels of several. ValueError when the number of given
// titles differs from the number of levels.
std::vector<std::string> label_titles(const DataTable& df, const std::vector<std::string>& given);

// The columns a write of the frame puts into a table, with their kinds: the label columns first
// when `labels` names them, then the frame's columns.
std::vector<std::pair<std::string, ColumnType>> written_columns(const DataTable& df,
                                                                const std::vector<std::string>& labels);

// CREATE TABLE with the written columns, in order, without a primary key; with label columns
// also an SQL index on them.
void create_table(Connection& connection, std::string_view table, const DataTable& df,
                  const std::vector<std::string>& labels);

// Inserts every row (label columns first when `labels` names them) with one prepared statement.
void insert_rows(Connection& connection, std::string_view table, const DataTable& df,
                 const std::vector<std::string>& labels);

// Every remaining result row of the statement.
DataTable read_rows(Statement& statement);

}  // namespace velto::sql
