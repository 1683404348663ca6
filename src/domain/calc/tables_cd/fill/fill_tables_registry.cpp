/*
 * Maps each table's tag to a factory, so that a caller can build a gathering object without
 * knowing its class. The registry is filled on first use and shared afterwards.
 */
#include "domain/calc/tables_cd/fill/fill_tables_registry.h"

#include "domain/calc/tables_cd/fill/fill_table_i.h"
#include "domain/calc/tables_cd/fill/fill_table_s.h"
#include "domain/calc/tables_cd/fill/fill_table_section.h"
#include "domain/calc/tables_cd/fill/fill_table_u.h"

namespace velto {
namespace {

// Takes the tag from the class's own SPEC, so the registry key and the object's tag() agree. The
// new class needs a constructor taking the model and an optional selection.
template <class Fill>
void fill_tables_registry_add(KeyedRegistry<FillTableFactory>& registry) {
  add_class<Fill>(registry,
                  FillTableFactory([](rastr::RastrModel& rm, std::optional<std::string> setsel)
                                       -> std::unique_ptr<FillTableCommonFromRM> {
                    return std::make_unique<Fill>(rm, std::move(setsel));
                  }),
                  std::string(Fill::SPEC.tag));
}

}  // namespace

const KeyedRegistry<FillTableFactory>& FILL_TABLES_CD_FROM_RM() {
  // A function-local static is initialised once, even with concurrent first calls, and lives on,
  // so the returned reference stays valid between calls.
  static const KeyedRegistry<FillTableFactory> registry = [] {
    KeyedRegistry<FillTableFactory> filled;
    fill_tables_registry_add<FillTableS>(filled);
    fill_tables_registry_add<FillTableU>(filled);
    fill_tables_registry_add<FillTableSection>(filled);
    fill_tables_registry_add<FillTableI>(filled);
    return filled;
  }();
  return registry;
}

}  // namespace velto
