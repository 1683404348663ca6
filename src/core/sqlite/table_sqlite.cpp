/*
 * Hands in-memory rows to SQLite cell by cell and reads result rows back into a DataTable. For
 * writing, FrameRows and GrowingColumnRows answer put_cell by row and column number, in the order
 * of the title and type list each builds at construction; create_table turns such a list into a
 * table definition. Both keep pointers to their data, and text is passed without a copy, so the
 * data must stay unchanged until the write ends. For reading, read_rows and read_rows_where step a
 * statement to its end.
 */
#include "core/sqlite/table_sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "core/error/error.h"
#include "core/sqlite/sql_identifier.h"
#include "core/table/growing_column.h"

namespace velto::sql {
namespace {

// A real that is not a number is stored as NULL.
void put_real(sqlite3_context* out, double value) {
  if (std::isnan(value)) return sqlite3_result_null(out);
  sqlite3_result_double(out, value);
}

// The text is not copied: the sources keep it until the write ends.
void put_text(sqlite3_context* out, std::string_view text) {
  // An empty view may hold no pointer at all, which SQLite would take for NULL.
  sqlite3_result_text64(out, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void put_value(sqlite3_context* out, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          sqlite3_result_null(out);
        else if constexpr (std::is_same_v<T, bool>)
          sqlite3_result_int64(out, v ? 1 : 0);
        else if constexpr (std::is_same_v<T, std::int64_t>)
          sqlite3_result_int64(out, v);
        else if constexpr (std::is_same_v<T, double>)
          put_real(out, v);
        else
          put_text(out, v);
      },
      value);
}

// One cell of a column, read from its typed storage without building a Value.
void put_column_cell(sqlite3_context* out, const Column& column, std::size_t row) {
  // The null test comes first for every type, so the typed reads below are made only for cells
  // that hold a value.
  if (column.is_null(row)) return sqlite3_result_null(out);
  switch (column.type()) {
    case ColumnType::Int: return sqlite3_result_int64(out, column.int_at(row));
    case ColumnType::Float: return put_real(out, column.float_at(row));
    case ColumnType::Bool: return sqlite3_result_int64(out, column.bool_at(row) ? 1 : 0);
    case ColumnType::Text: return put_value(out, column.object_at(row));
  }
}

}  // namespace

std::string_view storage_class(ColumnType type) {
  const std::string_view kind = column_type_name(type);
  // The lookup goes by type name, so a type absent from type_frame_sqlite is an error rather than
  // a guessed class.
  for (const auto& [name, storage] : type_frame_sqlite)
    if (name == kind) return storage;
  throw TypeError("Нет типа SQLite для колонок типа " + std::string(kind));
}

std::string column_title(const ColumnKey& key) { return key.text(); }

std::vector<std::string> label_titles(const DataTable& df, const std::vector<std::string>& given) {
  const RowLabels& labels = df.labels();
  const std::size_t levels = labels.level_count();
  if (!given.empty()) {
    if (given.size() != levels)
      throw ValueError("Число названий индекса (" + std::to_string(given.size()) + ") не равно числу его уровней (" +
                       std::to_string(levels) + ")");
    return given;
  }
  std::vector<std::string> titles;
  // A single unnamed level becomes "index"; with two levels, an unnamed second one becomes
  // "level_1".
  for (std::size_t level = 0; level < levels; ++level) {
    const std::string& name = labels.level_name(level);
    if (!name.empty())
      titles.push_back(name);
    else
      titles.push_back(levels == 1 ? "index" : "level_" + std::to_string(level));
  }
  return titles;
}

// Labels come before the frame's columns, and FrameRows::put_cell counts on that order. A level
// with no stored column is declared Int.
WrittenColumns written_columns(const DataTable& df, const std::vector<std::string>& labels) {
  WrittenColumns columns;
  for (std::size_t level = 0; level < labels.size(); ++level) {
    const Column* stored = df.labels().stored_level(level);
    columns.emplace_back(labels[level], stored ? stored->type() : ColumnType::Int);
  }
  for (std::size_t c = 0; c < df.column_count(); ++c) columns.emplace_back(column_title(df.key(c)), df.type(c));
  return columns;
}

// columns_ is built from labels_ because the parameter has been moved from by then; this works
// only while labels_ is declared before columns_ in the class.
FrameRows::FrameRows(const DataTable& df, std::vector<std::string> labels)
    : df_(&df), labels_(std::move(labels)), columns_(written_columns(df, labels_)) {
  for (std::size_t level = 0; level < labels_.size(); ++level) label_levels_.push_back(df.labels().level(level));
}

void FrameRows::put_cell(sqlite3_context* out, std::size_t row, std::size_t column) const {
  // With two label levels, column 1 is the second label and column 3 is frame column 1.
  if (column < label_levels_.size()) return put_column_cell(out, label_levels_[column], row);
  put_column_cell(out, df_->column(column - label_levels_.size()), row);
}

GrowingColumnRows::GrowingColumnRows(const std::vector<std::string>& titles, const std::vector<GrowingColumn>& cells,
                                     std::size_t rows)
    : cells_(&cells), rows_(rows), width_(cells.size()) {
  if (titles.size() != cells.size())
    throw ValueError("Названий колонок " + std::to_string(titles.size()) + ", а колонок " + std::to_string(cells.size()));
  for (std::size_t c = 0; c < cells.size(); ++c) {
    // load_block copies rows without checking each column's length, so a column of another length
    // must be stopped here.
    if (cells[c].size() != rows)
      throw ValueError("В колонке " + titles[c] + " строк " + std::to_string(cells[c].size()) + ", а в таблице " +
                       std::to_string(rows));
    columns_.emplace_back(titles[c], cells[c].type());
  }
}

// Turns one block of rows from column order into row order, so that the cells of a row lie side by
// side for put_cell. It changes cached members although it is const, so one object must not serve
// two threads at once.
void GrowingColumnRows::load_block(std::size_t row) const {
  static_assert(GrowingColumn::kChunkRows % kBlockRows == 0, "a block lies within one chunk of the columns");
  const std::size_t width = width_;  // the columns of a row in the block
  // If a block had 4 rows, row 10 would give block_first_ 8, and with 11 rows in all block_rows_
  // would be min(4, 3) = 3.
  block_first_ = row - row % kBlockRows;
  block_rows_ = std::min(kBlockRows, rows_ - block_first_);
  block_tags_.resize(kBlockRows * width);
  block_payloads_.resize(kBlockRows * width);
  // One chunk number and one offset serve the whole block, because the assertion above keeps a
  // block from crossing chunks.
  const std::size_t chunk = block_first_ / GrowingColumn::kChunkRows;
  const std::size_t at = block_first_ % GrowingColumn::kChunkRows;
  for (std::size_t c = 0; c < width; ++c) {
    const std::uint8_t* tags = (*cells_)[c].tag_run(chunk) + at;
    const std::uint64_t* payloads = (*cells_)[c].payload_run(chunk) + at;
    for (std::size_t r = 0; r < block_rows_; ++r) {
      // With 3 columns, row 2 of the block and column 1 land at 2 * 3 + 1 = 7.
      block_tags_[r * width + c] = tags[r];
      block_payloads_[r * width + c] = payloads[r];
    }
  }
}

void GrowingColumnRows::put_cell(sqlite3_context* out, std::size_t row, std::size_t column) const {
  // The subtraction is unsigned: row 5 against block_first_ 8 wraps to a huge number, so one test
  // catches rows before the block as well as after it.
  if (row - block_first_ >= block_rows_) load_block(row);
  const std::size_t at = (row - block_first_) * width_ + column;
  const std::uint64_t payload = block_payloads_[at];
  // Tested in turn, most frequent first, rather than by a jump table: the kinds follow the columns,
  // a pattern the processor learns for plain branches far better than for one jump to many places.
  const auto cell = static_cast<GrowingColumn::Cell>(block_tags_[at]);
  // The payload carries the bits of the double, so they are reinterpreted, not converted as a
  // number.
  if (cell == GrowingColumn::Cell::Real) return put_real(out, std::bit_cast<double>(payload));
  // For text the payload is only a number, which the column that issued the cell resolves to the
  // characters.
  if (cell == GrowingColumn::Cell::Text) return put_text(out, (*cells_)[column].text_of_number(payload));
  if (cell == GrowingColumn::Cell::Int) return sqlite3_result_int64(out, static_cast<std::int64_t>(payload));
  if (cell == GrowingColumn::Cell::Bool) return sqlite3_result_int64(out, payload != 0 ? 1 : 0);
  sqlite3_result_null(out);
}

void create_table(Connection& connection, std::string_view table, const WrittenColumns& columns,
                  const std::vector<std::string>& labels) {
  if (columns.empty()) throw ValueError("Таблица " + std::string(table) + " без колонок не может быть записана");
  std::string definition;
  for (const auto& [title, kind] : columns) {
    if (!definition.empty()) definition += ", ";
    definition += quote_identifier(title) + " " + std::string(storage_class(kind));
  }
  // Table and index are made by separate statements; they stand or fall together only inside a
  // transaction held by the caller.
  connection.execute("CREATE TABLE " + quote_identifier(table) + " (" + definition + ")");
  if (labels.empty()) return;
  // Table t with labels a and b gets the index ix_t_a_b.
  std::string index_name = "ix_" + std::string(table);
  for (const auto& label : labels) index_name += "_" + label;
  connection.execute("CREATE INDEX IF NOT EXISTS " + quote_identifier(index_name) + " ON " + quote_identifier(table) +
                     " (" + quote_identifiers(labels) + ")");
}

std::vector<std::string> unique_result_names(const Statement& statement) {
  std::vector<std::string> names;
  std::unordered_set<std::string> taken;
  for (int c = 0; c < statement.column_count(); ++c) {
    const std::string base = statement.column_name(c);
    std::string name = base;
    // Columns id, id, id become id, id.1, id.2. A suffixed name may itself be taken: for a, a.1, a
    // the third tries a.1 and ends as a.2.
    for (int n = 1; taken.contains(name); ++n) name = base + "." + std::to_string(n);
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

DataTable read_rows(Statement& statement) { return read_rows_where(statement, {}); }

DataTable read_rows_where(Statement& statement, const RowTestFor& test_for) {
  const std::vector<std::string> names = unique_result_names(statement);
  // The test is made once, before the first step, from the names after duplicates were renamed. An
  // empty test_for gives an empty test, and every row is kept.
  const RowTest keep = test_for ? test_for(names) : RowTest{};
  std::vector<Column> columns(names.size());
  std::vector<Value> cells(names.size());
  std::size_t rows = 0;
  while (statement.step()) {
    if (keep) {
      for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = statement.column_value(static_cast<int>(c));
      // A rejected row stays in cells, which the next row overwrites; only accepted rows are moved
      // out, so the columns grow in step.
      if (!keep(cells)) continue;
      for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(std::move(cells[c]));
    } else {
      for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(statement.column_value(static_cast<int>(c)));
    }
    ++rows;
  }
  // A statement with no result columns, such as an INSERT without RETURNING, has nothing to build
  // columns from, so the table gets row labels only.
  if (columns.empty()) return DataTable(RowLabels::range(rows));
  std::vector<std::pair<ColumnKey, Column>> named;
  named.reserve(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) named.emplace_back(ColumnKey(names[c]), std::move(columns[c]));
  return DataTable::from_columns(std::move(named));
}

}  // namespace velto::sql
