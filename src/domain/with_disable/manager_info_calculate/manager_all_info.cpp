/*
 * Keeps models, combinations and action steps consistent as one set, selected by pairs of model
 * and combination ids. Loading reads the three stored tables, while the create functions pick from
 * a manager already in memory and share its rows by pointer.
 */
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::manager_info_calculate {

void ManagerAllInfo::load_from_id(const std::set<CombKey>& keys_rm_comb_id) {
  if (keys_rm_comb_id.empty()) return;
  // Several combinations of one model reduce to a single id here: the pairs (1,1), (1,2) and (2,1)
  // ask for models 1 and 2.
  std::set<ModelKey> rm_ids;
  for (const auto& [rm_id, comb_id] : keys_rm_comb_id) rm_ids.insert(rm_id);
  manager_models.load_from_id(rm_ids);
  manager_combinations.load_from_id(keys_rm_comb_id);
  manager_actions.load_from_id(keys_rm_comb_id);
}

void ManagerAllInfo::load_all() {
  manager_models.load_all();
  manager_combinations.load_all();
  manager_actions.load_all();
}

ManagerAllInfo ManagerAllInfo::create_manager_for_key(const ManagerAllInfo& mg_self, const std::set<CombKey>& key_srs) {
  ManagerAllInfo out;
  if (key_srs.empty()) return out;
  for (const auto& [rm_id, comb_id] : key_srs) {
    // Pairs of the same model add it again under the same key, which replaces the pointer with
    // itself and creates no duplicate. Ids that mg_self does not hold are passed over.
    if (auto model = mg_self.get_model_meta(rm_id)) out.add_model_meta(rm_id, std::move(model));
    if (auto combination = mg_self.get_combination_meta(rm_id, comb_id))
      out.add_combination_meta(rm_id, comb_id, std::move(combination));
  }
  // The pairs carry no action id, so all loaded steps are scanned and matched on their first two
  // ids. This keeps the steps in the order of mg_self, while models and combinations follow the
  // ascending order of the pairs.
  for (const auto& [key, action] : mg_self.manager_actions.items()) {
    const auto& [rm_id, comb_id, action_id] = key;
    if (key_srs.count(CombKey{rm_id, comb_id})) out.add_action_meta(rm_id, comb_id, action_id, action);
  }
  return out;
}

std::pair<ManagerAllInfo, std::set<CombKey>> ManagerAllInfo::create_manager_for_type_srs(const ManagerAllInfo& mg_self,
                                                                                         const std::string& type_srs) {
  std::set<CombKey> pairs;
  for (const auto& [key, combination] : mg_self.manager_combinations.items())
    if (combination->type_srs == type_srs) pairs.insert(key);
  // When no combination has the type, both the manager and the set are empty.
  return {create_manager_for_key(mg_self, pairs), pairs};
}

}  // namespace velto::manager_info_calculate
