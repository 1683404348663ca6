#include "vocabulary/counter_id/save_info.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "core/error/error.h"
#include "core/table/data_table.h"
#include "core/text/path_text.h"

namespace velto {
namespace work_database_writer {
namespace {
std::shared_ptr<IWorkDatabaseWriter>& slot() {
  static std::shared_ptr<IWorkDatabaseWriter> instance;
  return instance;
}
}  // namespace

void install(std::shared_ptr<IWorkDatabaseWriter> writer) { std::atomic_store(&slot(), std::move(writer)); }

std::shared_ptr<IWorkDatabaseWriter> installed() { return std::atomic_load(&slot()); }
}  // namespace work_database_writer

SaveInfo::SaveInfo(std::filesystem::path path_db, std::shared_ptr<IWorkDatabaseWriter> writer)
    : path_db_(std::move(path_db)), writer_(std::move(writer)) {}

Row CollectedTable::row(std::size_t index) const {
  Row out;
  out.reserve(cells.size());
  for (const GrowingColumn& column : cells) out.push_back(column.at(index));
  return out;
}

CollectedTable& SaveInfo::table(const std::string& name_table) {
  const auto found =
      std::find_if(tables_.begin(), tables_.end(), [&](const auto& entry) { return entry.first == name_table; });
  if (found != tables_.end()) return found->second;
  return tables_.emplace_back(name_table, CollectedTable{}).second;
}

namespace {

// The position of the column, added with nulls in the rows so far when it is new.
std::size_t save_info_column(CollectedTable& target, const std::string& column) {
  const auto found = std::find(target.columns.begin(), target.columns.end(), column);
  if (found != target.columns.end()) return static_cast<std::size_t>(found - target.columns.begin());
  target.columns.push_back(column);
  target.cells.emplace_back().append_nulls(target.rows);
  return target.columns.size() - 1;
}

// The source's cells into the rows from `first_row` on: appended, or over the cells another
// column of the same name put there (the last holds).
void save_info_put(GrowingColumn& target, std::size_t first_row, const Column& source) {
  if (target.size() == first_row) return target.append(source);
  Value scratch;
  for (std::size_t r = 0; r < source.size(); ++r) target.set(first_row + r, source.cell(r, scratch));
}

// One value into `count` rows from `first_row` on: appended, or over the cells another column of
// the same name put there (the last holds).
void save_info_put_value(GrowingColumn& cells, std::size_t first_row, std::size_t count, const Value& value) {
  if (cells.size() == first_row) return cells.push_repeated(value, count);
  for (std::size_t r = 0; r < count; ++r) cells.set(first_row + r, value);
}

// Brings every column that the new rows did not reach to the new row count with nulls.
void save_info_pad_to(CollectedTable& target, std::size_t rows) {
  for (GrowingColumn& column : target.cells) column.append_nulls(rows - column.size());
  target.rows = rows;
}

}  // namespace

void SaveInfo::add(const std::string& name_table, const RowInfo& info) {
  auto& target = table(name_table);
  const std::size_t row = target.rows;
  for (const auto& [column, value] : info) save_info_put_value(target.cells[save_info_column(target, column)], row, 1, value);
  save_info_pad_to(target, row + 1);
}

void SaveInfo::add_frame(const std::string& name_table, const DataTable& frame, const RowInfo& every_row) {
  const std::size_t count = frame.row_count();
  auto& target = table(name_table);
  const std::size_t first_row = target.rows;
  for (std::size_t c = 0; c < frame.column_count(); ++c)
    save_info_put(target.cells[save_info_column(target, frame.key(c).name())], first_row, frame.column(c));
  for (const auto& [column, value] : every_row)
    save_info_put_value(target.cells[save_info_column(target, column)], first_row, count, value);
  save_info_pad_to(target, first_row + count);
}

void SaveInfo::save_to_sql() {
  if (tables_.empty()) return;
  const auto writer = writer_ ? writer_ : work_database_writer::installed();
  if (!writer) throw RuntimeError("Запись в базу данных расчета не подключена: " + text::path_text(path_db_));
  writer->append_tables(path_db_, std::exchange(tables_, {}));
}

void SaveInfo::save_when_full() {
  if (row_count() >= ROWS_PER_WRITE) save_to_sql();
}

std::size_t SaveInfo::row_count() const {
  std::size_t rows = 0;
  for (const auto& entry : tables_) rows += entry.second.rows;
  return rows;
}

}  // namespace velto
