#include "infrastructure/table_DB/work_database_writer.h"

#include <memory>

#include "core/sqlite/sql.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {
namespace {

class SqliteWorkDatabaseWriter final : public IWorkDatabaseWriter {
 public:
  void append_tables(const std::filesystem::path& db, const CollectedTables& tables) override {
    std::vector<DataTable> frames;
    frames.reserve(tables.size());
    for (const auto& [name, table] : tables)
      frames.push_back(DataTable::from_rows({table.columns.begin(), table.columns.end()}, table.rows));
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
