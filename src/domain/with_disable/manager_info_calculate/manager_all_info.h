#pragma once
// What a run calculated, read back: its models, combinations and action steps, so that a note can
// name the model, situation and step of every stored violation.

#include <set>
#include <string>
#include <utility>

#include "domain/with_disable/manager_info_calculate/manager_action_meta.h"
#include "domain/with_disable/manager_info_calculate/manager_commutators_meta.h"
#include "domain/with_disable/manager_info_calculate/manager_model_meta.h"

namespace velto::manager_info_calculate {

class ManagerAllInfo {
 public:
  ManagerModelMeta manager_models;
  ManagerCommutatorsMeta manager_combinations;
  ManagerActionMeta manager_actions;

  void add_model_meta(ModelKey rm_id, std::shared_ptr<const ModelMeta> meta) {
    manager_models.add_model_meta(rm_id, std::move(meta));
  }
  std::shared_ptr<const ModelMeta> get_model_meta(ModelKey rm_id) const { return manager_models.get_model_meta(rm_id); }
  void add_combination_meta(std::int64_t rm_id, std::int64_t comb_id, std::shared_ptr<const CombinationMeta> meta) {
    manager_combinations.add_combination_meta(rm_id, comb_id, std::move(meta));
  }
  std::shared_ptr<const CombinationMeta> get_combination_meta(std::int64_t rm_id, std::int64_t comb_id) const {
    return manager_combinations.get_combination_meta(rm_id, comb_id);
  }
  void add_action_meta(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id,
                       std::shared_ptr<const ActionMeta> meta) {
    manager_actions.add_action_meta(rm_id, comb_id, action_id, std::move(meta));
  }
  std::shared_ptr<const ActionMeta> get_action_meta(std::int64_t rm_id, std::int64_t comb_id,
                                                    std::int64_t action_id) const {
    return manager_actions.get_action_meta(rm_id, comb_id, action_id);
  }

  // The models of the pairs' rm_ids, the pairs' combinations and all their action steps.
  void load_from_id(const std::set<CombKey>& keys_rm_comb_id);
  void load_all();

  explicit operator bool() const {
    return bool(manager_models) || bool(manager_combinations) || bool(manager_actions);
  }

  // From mg_self only (nothing is read): the model of each pair's rm_id, the pair's combination and
  // every action step of the pair.
  static ManagerAllInfo create_manager_for_key(const ManagerAllInfo& mg_self, const std::set<CombKey>& key_srs);
  // The copy for the pairs whose combination has exactly that type code, and those pairs.
  static std::pair<ManagerAllInfo, std::set<CombKey>> create_manager_for_type_srs(const ManagerAllInfo& mg_self,
                                                                                  const std::string& type_srs);
};

}  // namespace velto::manager_info_calculate
