/*
 * Widens a table level by level: the model columns are attached first, then the combination
 * columns are joined.
 */
#include "infrastructure/table_DB/combination_tables.h"

#include "infrastructure/table_DB/model_tables.h"

namespace velto {

DataTable CombinationsDB::attach_base(const DataTable& df) {
  if (df.empty()) return df;
  return attach_table(ModelsDB::attach_base(df), table(), {COLUMNS_KEYS.begin(), COLUMNS_KEYS.end()});
}

}  // namespace velto
