#pragma once
// The six violation tables, named by the member names of KeysBreach, and BREACH_TABLES(), the
// registry from violation name to table in the order the violation pivots walk it.

#include <string_view>
#include <vector>

#include "core/collection/class_registry.h"
#include "infrastructure/table_DB/table_db.h"

namespace velto {

// Situations whose regime is not modelled (the calculation did not converge).
struct NotModeledDB : TableLevelAction<NotModeledDB> {
  static constexpr std::string_view name = "NOT_MODELED";
  static constexpr KeyTableNotModeledDB key{};
};

// Currents above the permissible current.
struct OverloadsIDB : TableLevelAction<OverloadsIDB> {
  static constexpr std::string_view name = "HIGH_I";
  static constexpr KeyTableHighIDB key{};
};

// Transformer loading by apparent power above the permissible.
struct OverloadsSDB : TableLevelAction<OverloadsSDB> {
  static constexpr std::string_view name = "HIGH_S";
  static constexpr KeyTableHighSDB key{};
};

// Voltages below the permissible.
struct LowVoltagesDB : TableLevelAction<LowVoltagesDB> {
  static constexpr std::string_view name = "LOW_U";
  static constexpr KeyTableLowUDB key{};
};

// Voltages above the permissible.
struct HighVoltagesDB : TableLevelAction<HighVoltagesDB> {
  static constexpr std::string_view name = "HIGH_U";
  static constexpr KeyTableHighUDB key{};
};

// Section flows above the maximum permissible flow.
struct OverloadsSectionDB : TableLevelAction<OverloadsSectionDB> {
  static constexpr std::string_view name = "HIGH_SECTION";
  static constexpr KeyTableHighSectionDB key{};
};

// A table class in a registry: its stored name and the titles of its key record.
struct TableClassRef {
  std::string_view name;
  std::vector<std::string_view> columns;
  TableDB table() const { return TableDB(std::string(name)); }
};

using TableClassRegistry = KeyedRegistry<TableClassRef>;

template <class Table>
TableClassRef table_class_ref() {
  const auto titles = Table::key.values();
  return TableClassRef{Table::name, {titles.begin(), titles.end()}};
}

// By violation name: "NOT_MODELED", "HIGH_I", "HIGH_S", "LOW_U", "HIGH_U", "HIGH_SECTION".
const TableClassRegistry& BREACH_TABLES();

}  // namespace velto
