#pragma once
// The tables of one workspace, in workspace order. Every table and column gets an id that is never
// reused, so that handles to a table that was reset can tell.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/store/table.h"

namespace velto::engine {

class TableStore {
 public:
  int count() const { return static_cast<int>(tables_.size()); }
  Table& at(int index) { return *tables_[static_cast<std::size_t>(index)]; }
  const Table& at(int index) const { return *tables_[static_cast<std::size_t>(index)]; }
  // Index of the table, -1 when missing.
  int find(std::string_view name) const;
  Table* find_table(std::string_view name);
  const Table* find_table(std::string_view name) const;
  // The table; raises RastrEngineError naming it when missing.
  Table& table(std::string_view name);
  const Table& table(std::string_view name) const;
  Table* by_id(std::uint64_t id);
  const Table* by_id(std::uint64_t id) const;

  // A new empty table at the end; raises when the name is taken or empty.
  Table& add(const std::string& name);
  // A new empty table with a fresh id in place of the table at `index`.
  Table& reset(int index);
  // A table with a fresh id, not yet in the store.
  std::unique_ptr<Table> make_table(const std::string& name) { return std::make_unique<Table>(next_id_++, name); }
  // Puts a table in place of the one of its name, or at the end.
  void put(std::unique_ptr<Table> table);
  std::uint64_t fresh_id() { return next_id_++; }
  // Appends a column with a fresh id.
  Column& add_column(Table& table, ColumnDef def) { return table.add_column(std::move(def), next_id_++); }
  void clear() { tables_.clear(); }

 private:
  std::vector<std::unique_ptr<Table>> tables_;
  std::uint64_t next_id_ = 1;
};

}  // namespace velto::engine
