/*
 * Owns the tables and finds them by name or id with a linear scan. Tables created here take the
 * next number as id, while one handed in ready-made keeps its own. Names are kept unique: adding a
 * taken name raises, and putting one replaces the table that has it.
 */
#include "engine/store/table_store.h"

#include <fmt/format.h>

#include "engine/api/rastr_engine_error.h"

namespace velto::engine {

int TableStore::find(std::string_view name) const {
  for (std::size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i]->name() == name) return static_cast<int>(i);
  return -1;
}

Table* TableStore::find_table(std::string_view name) {
  const int i = find(name);
  return i < 0 ? nullptr : tables_[static_cast<std::size_t>(i)].get();
}

const Table* TableStore::find_table(std::string_view name) const {
  const int i = find(name);
  return i < 0 ? nullptr : tables_[static_cast<std::size_t>(i)].get();
}

Table& TableStore::table(std::string_view name) {
  if (Table* t = find_table(name)) return *t;
  throw RastrEngineError(fmt::format("Таблица {} не найдена", name));
}

const Table& TableStore::table(std::string_view name) const {
  if (const Table* t = find_table(name)) return *t;
  throw RastrEngineError(fmt::format("Таблица {} не найдена", name));
}

Table* TableStore::by_id(std::uint64_t id) {
  for (auto& t : tables_)
    if (t->id() == id) return t.get();
  return nullptr;
}

const Table* TableStore::by_id(std::uint64_t id) const {
  for (const auto& t : tables_)
    if (t->id() == id) return t.get();
  return nullptr;
}

Table& TableStore::add(const std::string& name) {
  if (name.empty()) throw RastrEngineError("Пустое имя таблицы");
  if (find(name) >= 0) throw RastrEngineError(fmt::format("Таблица {} уже есть", name));
  tables_.push_back(std::make_unique<Table>(next_id_++, name));
  return *tables_.back();
}

// A table of the same name is replaced in its slot, so the positions of the others do not change.
// The old table is destroyed, and pointers to it become invalid.
void TableStore::put(std::unique_ptr<Table> table) {
  const int i = find(table->name());
  if (i >= 0)
    tables_[static_cast<std::size_t>(i)] = std::move(table);
  else
    tables_.push_back(std::move(table));
}

Table& TableStore::reset(int index) {
  auto& slot = tables_[static_cast<std::size_t>(index)];
  // The name is copied into the new table before the assignment destroys the old one. The fresh id
  // keeps by_id from taking the emptied table for its predecessor.
  slot = std::make_unique<Table>(next_id_++, slot->name());
  return *slot;
}

}  // namespace velto::engine
