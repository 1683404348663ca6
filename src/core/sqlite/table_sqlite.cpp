#include "core/sqlite/table_sqlite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <unordered_set>

#include "core/error/error.h"
#include "core/sqlite/sql_identifier.h"
#include "core/table/growing_column.h"

namespace velto::sql {
namespace {

// Binds one cell of a column, reading its typed storage without building a Value.
void bind_cell(Statement& statement, int index, const Column& column, std::size_t row) {
  if (column.is_null(row)) return statement.bind_null(index);
  switch (column.type()) {
    case ColumnType::Int:
      return statement.bind_int(index, column.int_at(row));
    case ColumnType::Float:
      return statement.bind_double(index, column.float_at(row));
    case ColumnType::Bool:
      return statement.bind_int(index, column.bool_at(row) ? 1 : 0);
    case ColumnType::Text: {
      const Value& cell = column.object_at(row);
      if (const auto* text = std::get_if<std::string>(&cell)) return statement.bind_text_view(index, *text);
      return statement.bind(index, cell);
    }
  }
}

void bind_growing_cell(Statement& statement, int index, const GrowingColumn& column, GrowingColumn::Cell cell,
                       std::uint64_t payload) {
  switch (cell) {
    case GrowingColumn::Cell::Null: return statement.bind_null(index);
    case GrowingColumn::Cell::Bool: return statement.bind_int(index, payload != 0 ? 1 : 0);
    case GrowingColumn::Cell::Int: return statement.bind_int(index, static_cast<std::int64_t>(payload));
    case GrowingColumn::Cell::Real: return statement.bind_double(index, std::bit_cast<double>(payload));
    case GrowingColumn::Cell::Text: return statement.bind_text_view(index, column.text_of_number(payload));
  }
}

// Parameters of one statement: within the limit every SQLite build allows.
constexpr std::size_t kMaxInsertParameters = 999;

std::size_t count_marked(const std::vector<bool>& same) { return static_cast<std::size_t>(std::count(same.begin(), same.end(), true)); }

// With `same` marking some columns: each row's other cells take the parameters in order, and the
// marked columns one parameter each after all rows, shared by every row.
std::string insert_statement(std::string_view table, const WrittenColumns& columns, std::size_t rows,
                             const std::vector<bool>& same = {}) {
  std::string names;
  for (const auto& [title, kind] : columns) names += (names.empty() ? "" : ", ") + quote_identifier(title);
  std::string values;
  if (count_marked(same) == 0) {
    std::string marks = "(";
    for (std::size_t c = 0; c < columns.size(); ++c) marks += c ? ", ?" : "?";
    marks += ')';
    values = marks;
    for (std::size_t r = 1; r < rows; ++r) values += ", " + marks;
  } else {
    const std::size_t varying = columns.size() - count_marked(same);
    for (std::size_t r = 0; r < rows; ++r) {
      values += r ? ", (" : "(";
      std::size_t next_varying = 1 + r * varying;
      std::size_t next_shared = 1 + rows * varying;
      for (std::size_t c = 0; c < columns.size(); ++c)
        values += (c ? ", ?" : "?") + std::to_string(same[c] ? next_shared++ : next_varying++);
      values += ')';
    }
  }
  return "INSERT INTO " + quote_identifier(table) + " (" + names + ") VALUES " + values;
}

// The columns of a statement's rows: those bound in every row, and those bound once for all rows.
struct BatchColumns {
  std::vector<bool> same;  // empty: every column in every row
  std::vector<std::size_t> varying;
  std::vector<std::size_t> shared;

  explicit BatchColumns(std::vector<bool> marked = {}) : same(std::move(marked)) {
    for (std::size_t c = 0; c < same.size(); ++c) (same[c] ? shared : varying).push_back(c);
  }
};

// Runs the statement of `batch` rows over the rows from `first_row` on.
void insert_batch(Statement& insert, const RowSource& rows, std::size_t first_row, std::size_t batch,
                  const BatchColumns& bound = BatchColumns()) {
  if (bound.shared.empty()) {
    const int width = static_cast<int>(rows.columns().size());
    for (std::size_t r = 0; r < batch; ++r) rows.bind_row(insert, first_row + r, 1 + static_cast<int>(r) * width);
  } else {
    const int width = static_cast<int>(bound.varying.size());
    for (std::size_t r = 0; r < batch; ++r)
      rows.bind_cells(insert, first_row + r, 1 + static_cast<int>(r) * width, bound.varying);
    rows.bind_cells(insert, first_row, 1 + static_cast<int>(batch) * width, bound.shared);
  }
  insert.step();
  insert.reset();
}

// The statements of full batches, one per set of columns bound once, prepared when first needed.
class BatchStatements {
 public:
  struct Made {
    BatchColumns columns;
    Statement insert;
  };

  BatchStatements(Connection& connection, std::string_view table, const WrittenColumns& columns, std::size_t batch)
      : connection_(&connection), table_(table), columns_(&columns), batch_(batch) {}

  // The statement for `same`; the plain one once a few others are made (a run repeats very few).
  Made& for_columns(const std::vector<bool>& same) {
    const std::vector<bool>& wanted = count_marked(same) == 0 ? kNone : same;
    for (Made& made : made_)
      if (made.columns.same == wanted) return made;
    if (made_.size() >= kMostKinds && !wanted.empty()) return for_columns(kNone);
    made_.push_back({BatchColumns(wanted), connection_->prepare(insert_statement(table_, *columns_, batch_, wanted))});
    return made_.back();
  }

 private:
  static constexpr std::size_t kMostKinds = 8;
  inline static const std::vector<bool> kNone{};
  Connection* connection_;
  std::string_view table_;
  const WrittenColumns* columns_;
  std::size_t batch_;
  std::deque<Made> made_;
};

}  // namespace

std::string_view storage_class(ColumnType type) {
  const std::string_view kind = column_type_name(type);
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
  for (std::size_t level = 0; level < levels; ++level) {
    const std::string& name = labels.level_name(level);
    if (!name.empty())
      titles.push_back(name);
    else
      titles.push_back(levels == 1 ? "index" : "level_" + std::to_string(level));
  }
  return titles;
}

WrittenColumns written_columns(const DataTable& df, const std::vector<std::string>& labels) {
  WrittenColumns columns;
  for (std::size_t level = 0; level < labels.size(); ++level) {
    const Column* stored = df.labels().stored_level(level);
    columns.emplace_back(labels[level], stored ? stored->type() : ColumnType::Int);
  }
  for (std::size_t c = 0; c < df.column_count(); ++c) columns.emplace_back(column_title(df.key(c)), df.type(c));
  return columns;
}

void RowSource::bind_cells(Statement& insert, std::size_t row, int first, const std::vector<std::size_t>& columns) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] != i || columns.size() != this->columns().size())
      throw ValueError("Строки этой записи связываются только все колонки подряд");
  bind_row(insert, row, first);
}

FrameRows::FrameRows(const DataTable& df, std::vector<std::string> labels)
    : df_(&df), labels_(std::move(labels)), columns_(written_columns(df, labels_)) {
  for (std::size_t level = 0; level < labels_.size(); ++level) label_levels_.push_back(df.labels().level(level));
}

void FrameRows::bind_row(Statement& insert, std::size_t row, int first) const {
  for (std::size_t level = 0; level < label_levels_.size(); ++level)
    bind_cell(insert, first + static_cast<int>(level), label_levels_[level], row);
  const int first_data = first + static_cast<int>(label_levels_.size());
  for (std::size_t c = 0; c < df_->column_count(); ++c)
    bind_cell(insert, first_data + static_cast<int>(c), df_->column(c), row);
}

GrowingColumnRows::GrowingColumnRows(const std::vector<std::string>& titles, const std::vector<GrowingColumn>& cells,
                                     std::size_t rows)
    : cells_(&cells), rows_(rows) {
  if (titles.size() != cells.size())
    throw ValueError("Названий колонок " + std::to_string(titles.size()) + ", а колонок " + std::to_string(cells.size()));
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].size() != rows)
      throw ValueError("В колонке " + titles[c] + " строк " + std::to_string(cells[c].size()) + ", а в таблице " +
                       std::to_string(rows));
    columns_.emplace_back(titles[c], cells[c].type());
  }
}

void GrowingColumnRows::look_up_other_run(std::size_t row) const {
  static_assert(kRunRows == GrowingColumn::kChunkRows);
  // Rows are bound in order: the runs of the row's chunk are looked up once per chunk.
  run_ = row / kRunRows;
  tags_.clear();
  payloads_.clear();
  for (const GrowingColumn& column : *cells_) {
    tags_.push_back(column.tag_run(run_));
    payloads_.push_back(column.payload_run(run_));
  }
}

void GrowingColumnRows::bind_at(Statement& insert, int index, std::size_t column, std::size_t at) const {
  bind_growing_cell(insert, index, (*cells_)[column], static_cast<GrowingColumn::Cell>(tags_[column][at]),
                    payloads_[column][at]);
}

void GrowingColumnRows::bind_row(Statement& insert, std::size_t row, int first) const {
  look_up_run(row);
  const std::size_t at = row % kRunRows;
  for (std::size_t c = 0; c < cells_->size(); ++c) bind_at(insert, first + static_cast<int>(c), c, at);
}

void GrowingColumnRows::bind_cells(Statement& insert, std::size_t row, int first,
                                   const std::vector<std::size_t>& columns) const {
  look_up_run(row);
  const std::size_t at = row % kRunRows;
  for (std::size_t i = 0; i < columns.size(); ++i) bind_at(insert, first + static_cast<int>(i), columns[i], at);
}

std::vector<bool> GrowingColumnRows::same_in_rows(std::size_t first, std::size_t count) const {
  // Within one run only: the cells of a run lie back to back.
  if (count < 2 || first / kRunRows != (first + count - 1) / kRunRows) return {};
  look_up_run(first);
  const std::size_t at = first % kRunRows;
  std::vector<bool> same(cells_->size(), false);
  for (std::size_t c = 0; c < cells_->size(); ++c) {
    // A text's number names it, a real's payload is its bits: equal payloads are the very same cell.
    const std::uint8_t* tags = tags_[c] + at;
    const std::uint64_t* payloads = payloads_[c] + at;
    bool equal = true;
    for (std::size_t r = 1; r < count && equal; ++r) equal = tags[r] == tags[0] && payloads[r] == payloads[0];
    same[c] = equal;
  }
  return same;
}

void create_table(Connection& connection, std::string_view table, const WrittenColumns& columns,
                  const std::vector<std::string>& labels) {
  if (columns.empty()) throw ValueError("Таблица " + std::string(table) + " без колонок не может быть записана");
  std::string definition;
  for (const auto& [title, kind] : columns) {
    if (!definition.empty()) definition += ", ";
    definition += quote_identifier(title) + " " + std::string(storage_class(kind));
  }
  connection.execute("CREATE TABLE " + quote_identifier(table) + " (" + definition + ")");
  if (labels.empty()) return;
  std::string index_name = "ix_" + std::string(table);
  for (const auto& label : labels) index_name += "_" + label;
  connection.execute("CREATE INDEX IF NOT EXISTS " + quote_identifier(index_name) + " ON " + quote_identifier(table) +
                     " (" + quote_identifiers(labels) + ")");
}

void insert_rows(Connection& connection, std::string_view table, const RowSource& rows) {
  const WrittenColumns& columns = rows.columns();
  if (columns.empty()) throw ValueError("Таблица " + std::string(table) + " без колонок не может быть записана");
  const std::size_t count = rows.row_count();
  const std::size_t batch = std::clamp<std::size_t>(kMaxInsertParameters / columns.size(), 1, std::max<std::size_t>(count, 1));
  std::size_t row = 0;
  if (count >= batch) {
    BatchStatements statements(connection, table, columns, batch);
    for (; row + batch <= count; row += batch) {
      BatchStatements::Made& made = statements.for_columns(rows.same_in_rows(row, batch));
      insert_batch(made.insert, rows, row, batch, made.columns);
    }
  }
  if (row == count) return;
  Statement rest = connection.prepare(insert_statement(table, columns, count - row));
  insert_batch(rest, rows, row, count - row);
}

std::vector<std::string> unique_result_names(const Statement& statement) {
  std::vector<std::string> names;
  std::unordered_set<std::string> taken;
  for (int c = 0; c < statement.column_count(); ++c) {
    const std::string base = statement.column_name(c);
    std::string name = base;
    for (int n = 1; taken.contains(name); ++n) name = base + "." + std::to_string(n);
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

DataTable read_rows(Statement& statement) { return read_rows_where(statement, {}); }

DataTable read_rows_where(Statement& statement, const RowTestFor& test_for) {
  const std::vector<std::string> names = unique_result_names(statement);
  const RowTest keep = test_for ? test_for(names) : RowTest{};
  std::vector<Column> columns(names.size());
  std::vector<Value> cells(names.size());
  std::size_t rows = 0;
  while (statement.step()) {
    if (keep) {
      for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = statement.column_value(static_cast<int>(c));
      if (!keep(cells)) continue;
      for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(std::move(cells[c]));
    } else {
      for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(statement.column_value(static_cast<int>(c)));
    }
    ++rows;
  }
  if (columns.empty()) return DataTable(RowLabels::range(rows));
  std::vector<std::pair<ColumnKey, Column>> named;
  named.reserve(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) named.emplace_back(ColumnKey(names[c]), std::move(columns[c]));
  return DataTable::from_columns(std::move(named));
}

}  // namespace velto::sql
