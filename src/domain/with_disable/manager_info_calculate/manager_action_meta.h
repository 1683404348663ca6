#pragma once
// The stored action steps of a run read back by (rm_id, comb_id, action_id).

#include <set>

#include "domain/with_disable/manager_info_calculate/base_manager_meta.h"
#include "infrastructure/table_DB/meta/situation_meta.h"

namespace velto::manager_info_calculate {

class ManagerActionMeta : public BaseManagerMeta<ActionKey, ActionMeta> {
 public:
  void add_action_meta(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id,
                       std::shared_ptr<const ActionMeta> meta) {
    add({rm_id, comb_id, action_id}, std::move(meta));
  }
  std::shared_ptr<const ActionMeta> get_action_meta(std::int64_t rm_id, std::int64_t comb_id,
                                                    std::int64_t action_id) const {
    return get({rm_id, comb_id, action_id});
  }

  // Every action row of the given (rm_id, comb_id) pairs; nothing is read for no pairs.
  void load_from_id(const std::set<CombKey>& pairs);
  void load_all() override;

 private:
  void load(const std::set<CombKey>* pairs);
};

}  // namespace velto::manager_info_calculate
