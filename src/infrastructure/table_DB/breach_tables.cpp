/*
 * Fills the registry once, on the first call, by a fold over the comma operator, which adds the
 * tables in the order they are listed.
 */
#include "infrastructure/table_DB/breach_tables.h"

namespace velto {
namespace {

template <class... Table>
TableClassRegistry make_registry() {
  TableClassRegistry registry;
  (add_class<Table>(registry, table_class_ref<Table>()), ...);
  return registry;
}

}  // namespace

const TableClassRegistry& BREACH_TABLES() {
  static const TableClassRegistry registry =
      make_registry<NotModeledDB, OverloadsIDB, OverloadsSDB, LowVoltagesDB, HighVoltagesDB, OverloadsSectionDB>();
  return registry;
}

}  // namespace velto
