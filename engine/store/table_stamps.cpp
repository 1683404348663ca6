/*
 * Flattens the state of tables or columns into one list of numbers, so that comparing two states
 * is comparing two lists.
 */
#include "engine/store/table_stamps.h"

namespace velto::engine {

TableStamps::TableStamps(const TableStore& store, std::span<const std::string_view> tables) {
  for (const std::string_view name : tables) {
    const Table* table = store.find_table(name);
    if (!table) {
      // The single 0 keeps a missing table's place in the list, so its later appearance changes
      // the stamps.
      stamps_.push_back(0);  // ids start at 1
      continue;
    }
    stamps_.push_back(table->id());
    stamps_.push_back(table->rows());
    stamps_.push_back(static_cast<std::uint64_t>(table->column_count()));
    for (int c = 0; c < table->column_count(); ++c) add(table->column(c));
  }
}

TableStamps::TableStamps(const Table& table, std::span<const int> columns) {
  // No table id goes in here; the columns are told apart by their own ids.
  stamps_.push_back(table.rows());
  for (const int c : columns) add(table.column(c));
}

void TableStamps::add(const Column& column) {
  stamps_.push_back(column.id());
  stamps_.push_back(column.stamp());
}

}  // namespace velto::engine
