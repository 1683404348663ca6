/*
 * Reads the stored action rows into the keyed manager, either all of them or those of chosen
 * combinations, through one shared loader that filters while it walks the table.
 */
#include "domain/with_disable/manager_info_calculate/manager_action_meta.h"

#include "domain/with_disable/manager_info_calculate/stored_id_rows.h"
#include "infrastructure/table_DB/action_tables.h"

namespace velto::manager_info_calculate {

void ManagerActionMeta::load_from_id(const std::set<CombKey>& pairs) {
  // An empty set could match no row, so the table is not read at all.
  if (!pairs.empty()) load(&pairs);
}

void ManagerActionMeta::load_all() { load(nullptr); }

void ManagerActionMeta::load(const std::set<CombKey>* pairs) {
  for_each_id_row(ActionsDB::get_df(), {KeyModel::rm_id, KeyComb::comb_id, KeyAction::action_id},
                  [&](const std::vector<std::int64_t>& ids, const RowView& row) {
                    // A null set means no filter. The pair of the first two ids decides, so every
                    // action step of a wanted combination is added.
                    if (!pairs || pairs->count(CombKey{ids[0], ids[1]}))
                      add({ids[0], ids[1], ids[2]}, std::make_shared<const ActionMeta>(ActionMeta::from_mapping(row)));
                  });
}

}  // namespace velto::manager_info_calculate
