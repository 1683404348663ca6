#include "infrastructure/table_DB/work_database_writer.h"

#include <memory>

#include "core/sqlite/sql.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {
namespace {

class SqliteWorkDatabaseWriter final : public IWorkDatabaseWriter {
 public:
  void append_tables(const std::filesystem::path& db, CollectedTables tables) override {
    std::vector<DataTable> frames;
    frames.reserve(tables.size());
    for (auto& [name, table] : tables) {
      std::vector<std::pair<ColumnKey, Column>> columns;
      columns.reserve(table.columns.size());
      for (std::size_t c = 0; c < table.columns.size(); ++c)
        columns.emplace_back(ColumnKey(table.columns[c]), std::move(table.cells[c]));
      frames.push_back(DataTable::from_columns(std::move(columns)));
    }
    std::vector<sql::NamedTable> entries;
    for (std::size_t i = 0; i < tables.size(); ++i) entries.push_back({tables[i].first, frames[i]});
    sql::SaveOptions options;
    options.if_exists = sql::IfExists::Append;
    options.test_columns = true;
    sql::save_to_sqlite(db, entries, options);
  }
};

}  // namespace

void register_work_database() { work_database_writer::install(std::make_shared<SqliteWorkDatabaseWriter>()); }

}  // namespace velto
