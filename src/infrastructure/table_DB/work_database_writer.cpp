/*
 * Repacks the collected tables of a model into one save call that appends them to the work
 * database, and installs this writer for SaveInfo.
 */
#include "infrastructure/table_DB/work_database_writer.h"

#include <memory>

#include "core/sqlite/sql.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {
namespace {

class SqliteWorkDatabaseWriter final : public IWorkDatabaseWriter {
 public:
  void append_tables(const std::filesystem::path& db, CollectedTables tables) override {
    std::vector<sql::GrowingColumnRows> sources;
    sources.reserve(tables.size());
    for (const auto& [name, table] : tables) sources.emplace_back(table.columns, table.cells, table.rows);
    std::vector<sql::NamedRows> entries;
    entries.reserve(tables.size());
    // Both loops follow the order of `tables`, so index i pairs a name with its own rows;
    // `sources` is complete by now and no longer grows.
    for (std::size_t i = 0; i < tables.size(); ++i) entries.push_back({tables[i].first, sources[i]});
    sql::SaveOptions options;
    options.if_exists = sql::IfExists::Append;
    options.test_columns = true;
    sql::save_rows_to_sqlite(db, entries, options);
  }
};

}  // namespace

void register_work_database() { work_database_writer::install(std::make_shared<SqliteWorkDatabaseWriter>()); }

}  // namespace velto
