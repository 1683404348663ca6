/*
 * Spreads a wide frame over several tables and joins them back on reading. write cuts the columns
 * into runs of ELEMENTS_PER_PART and saves the runs under names from part_name, each with the same
 * row labels. read and read_window match parts purely by row position in rowid order, so the parts
 * must keep the same rows in the same order. read_window continues from rowids that the caller
 * keeps between calls.
 */
#include "infrastructure/table_DB/wide_table_parts.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "core/sqlite/sql_identifier.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto::wide_table_parts {
namespace {

DataTable part_of(const DataTable& df, std::size_t first, std::size_t last) {
  std::vector<std::pair<ColumnKey, Column>> columns;
  columns.reserve(last - first);
  for (std::size_t c = first; c < last; ++c) columns.emplace_back(df.key(c), df.column(c));
  DataTable part = DataTable::from_columns(std::move(columns));
  part.set_labels(df.labels());
  return part;
}

// The alias of the rowid in a windowed select, removed again before the rows are returned; a
// stored column must not have this name.
constexpr std::string_view kWindowRowid = "_window_rowid";

// Rows of one part window by window: past the rowid `after` of the window before, at most `count`.
struct PartWindow {
  // Read as the lower bound, then overwritten with the last rowid of the window.
  std::int64_t* after = nullptr;
  std::size_t count = 0;
};

// `columns` the select list.
DataTable read_part(const std::string& name, const std::string& where, const std::vector<Value>& params,
                    const std::string& columns = "*", std::optional<PartWindow> window = std::nullopt) {
  // The parentheses hold the caller's condition together: in "a OR b AND rowid > ?" the window
  // would limit b alone.
  std::string condition = where.empty() ? std::string() : " WHERE (" + where + ")";
  std::string select = columns;
  std::string limit;
  // Values bind by position, so the caller's come first, then the rowid bound, then the limit, as
  // the question marks stand in the text.
  std::vector<Value> values = params;
  if (window) {
    select = "rowid AS " + sql::quote_identifier(std::string(kWindowRowid)) + ", " + columns;
    condition += (condition.empty() ? " WHERE" : " AND") + std::string(" rowid > ?");
    values.emplace_back(*window->after);
    limit = " LIMIT ?";
    values.emplace_back(static_cast<std::int64_t>(window->count));
  }
  DataTable rows = sql::get_df_from_sql_query("SELECT " + select + " FROM " + sql::quote_identifier(name) + condition +
                                                  " ORDER BY rowid" + limit,
                                              work_database::path_db(), {}, values);
  if (window) {
    const Column rowids = rows.take_column(ColumnKey(std::string(kWindowRowid)));
    // Rows arrive in rowid order, so the last is the largest: after rowids 1, 2 and 5 the next
    // window starts past 5. An empty window leaves the bound alone.
    if (rowids.size() > 0) *window->after = std::get<std::int64_t>(rowids[rowids.size() - 1]);
  }
  return rows;
}

// The parts joined; with `after` (one rowid a part) and `count` the next window of each part.
DataTable read_parts(const std::string& name, std::size_t label_columns, const std::string& where,
                     const std::vector<Value>& params, std::vector<std::int64_t>* after = nullptr, std::size_t count = 0) {
  const auto window = [&](std::size_t part) -> std::optional<PartWindow> {
    if (!after) return std::nullopt;
    // The number of parts is not known beforehand, so entries are added as parts turn up, starting
    // from 0. A resize may move the elements, hence each pointer is taken after it and used before
    // the next one.
    if (after->size() <= part) after->resize(part + 1, 0);
    return PartWindow{&(*after)[part], count};
  };
  DataTable joined = read_part(name, where, params, "*", window(0));
  const auto path = work_database::path_db();
  for (std::size_t p = 1;; ++p) {
    const std::string next = part_name(name, p);
    // Parts are numbered without gaps, so the first missing name ends the loop.
    if (!sql::check_availability_in_db(path, next)) break;
    // The same condition runs on each part, so with several parts it can name only columns they
    // all hold, such as the labels.
    DataTable part = read_part(next, where, params, "*", window(p));
    // With unequal counts, values would land beside the wrong labels.
    if (part.row_count() != joined.row_count())
      throw sql::DatabaseError("Таблица " + name + " хранится не полностью: строк в части " + next + " " +
                               std::to_string(part.row_count()) + ", в первой части " +
                               std::to_string(joined.row_count()) + ".");
    // Moved from the part's end, so that no column is held twice.
    std::vector<std::pair<ColumnKey, Column>> moved;
    // Stops at the leading label columns, which joined already has from the first part. Columns
    // come off as c, b, a, and the reverse walk below adds them as a, b, c.
    while (part.column_count() > label_columns) {
      ColumnKey key = part.key(part.column_count() - 1);
      Column column = part.take_column(key);
      moved.emplace_back(std::move(key), std::move(column));
    }
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) joined.add_column(std::move(it->first), std::move(it->second));
  }
  return joined;
}

}  // namespace

std::string part_name(const std::string& name, std::size_t part) {
  // Numbering starts at 2 after the plain name: "T", "T_part2", "T_part3".
  return part == 0 ? name : name + "_part" + std::to_string(part + 1);
}

void write(const std::string& name, const DataTable& df, const std::vector<std::string>& index_label, bool replace) {
  // Rounds up: if ELEMENTS_PER_PART were 100, 250 columns would give 349 / 100 = 3 parts. A frame
  // without columns still gets one part.
  const std::size_t parts = std::max<std::size_t>(1, (df.column_count() + ELEMENTS_PER_PART - 1) / ELEMENTS_PER_PART);
  std::vector<DataTable> frames;
  std::vector<std::string> names;
  frames.reserve(parts);
  for (std::size_t p = 0; p < parts; ++p) {
    frames.push_back(parts == 1 ? df
                                : part_of(df, p * ELEMENTS_PER_PART,
                                          std::min(df.column_count(), (p + 1) * ELEMENTS_PER_PART)));
    names.push_back(part_name(name, p));
  }
  std::vector<sql::NamedTable> entries;
  for (std::size_t p = 0; p < parts; ++p) entries.push_back({names[p], frames[p]});
  sql::SaveOptions options;
  options.if_exists = replace ? sql::IfExists::Replace : sql::IfExists::Append;
  options.index = true;
  options.index_label = index_label;
  options.test_columns = false;
  sql::save_to_sqlite(work_database::path_db(), entries, options);
}

DataTable read(const std::string& name, std::size_t label_columns, const std::string& where,
               const std::vector<Value>& params) {
  return read_parts(name, label_columns, where, params);
}

// Pass an empty after for the first window, then the same vector with an unchanged condition for
// the following ones.
DataTable read_window(const std::string& name, std::size_t label_columns, const std::string& where,
                      const std::vector<Value>& params, std::vector<std::int64_t>& after, std::size_t count) {
  return read_parts(name, label_columns, where, params, &after, count);
}

// Reads one table and does not look for further parts; for columns of a later part, name must be
// that part's own. An empty list selects all columns.
DataTable read_columns(const std::string& name, const std::vector<std::string>& columns, const std::string& where,
                       const std::vector<Value>& params) {
  std::string list;
  for (const std::string& column : columns) list += (list.empty() ? "" : ", ") + sql::quote_identifier(column);
  return read_part(name, where, params, list.empty() ? "*" : list);
}

}  // namespace velto::wide_table_parts
