#include "vocabulary/counter_id/save_info.h"

#include <algorithm>
#include <atomic>

#include "core/error/error.h"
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

CollectedTable& SaveInfo::table(const std::string& name_table) {
  const auto found =
      std::find_if(tables_.begin(), tables_.end(), [&](const auto& entry) { return entry.first == name_table; });
  if (found != tables_.end()) return found->second;
  return tables_.emplace_back(name_table, CollectedTable{}).second;
}

void SaveInfo::add(const std::string& name_table, const RowInfo& info) {
  auto& target = table(name_table);
  Row row(target.columns.size());
  for (const auto& [column, value] : info) {
    const auto found = std::find(target.columns.begin(), target.columns.end(), column);
    const auto index = static_cast<std::size_t>(found - target.columns.begin());
    if (found == target.columns.end()) {
      target.columns.push_back(column);
      for (auto& earlier : target.rows) earlier.emplace_back();
      row.emplace_back();
    }
    row[index] = value;
  }
  target.rows.push_back(std::move(row));
}

void SaveInfo::add_rows(const std::string& name_table, const std::vector<std::string>& columns, Rows rows) {
  auto& target = table(name_table);
  std::vector<std::size_t> positions;
  positions.reserve(columns.size());
  for (const auto& column : columns) {
    const auto found = std::find(target.columns.begin(), target.columns.end(), column);
    positions.push_back(static_cast<std::size_t>(found - target.columns.begin()));
    if (found == target.columns.end()) {
      target.columns.push_back(column);
      for (auto& earlier : target.rows) earlier.emplace_back();
    }
  }
  const std::size_t width = target.columns.size();
  bool same_order = positions.size() == width;
  for (std::size_t c = 0; same_order && c < positions.size(); ++c) same_order = positions[c] == c;
  for (auto& source : rows) {
    if (same_order) {
      source.resize(width);
      target.rows.push_back(std::move(source));
      continue;
    }
    Row row(width);
    for (std::size_t c = 0; c < positions.size() && c < source.size(); ++c) row[positions[c]] = std::move(source[c]);
    target.rows.push_back(std::move(row));
  }
}

void SaveInfo::save_to_sql() {
  if (tables_.empty()) return;
  const auto writer = writer_ ? writer_ : work_database_writer::installed();
  if (!writer) throw RuntimeError("Запись в базу данных расчета не подключена: " + text::path_text(path_db_));
  writer->append_tables(path_db_, tables_);
  tables_.clear();
}

}  // namespace velto
