#pragma once
// The stored combinations of a run read back by (rm_id, comb_id).

#include <set>
#include <vector>

#include "domain/with_disable/manager_info_calculate/base_manager_meta.h"
#include "infrastructure/table_DB/meta/situation_meta.h"

namespace velto::manager_info_calculate {

class ManagerCommutatorsMeta : public BaseManagerMeta<CombKey, CombinationMeta> {
 public:
  void add_combination_meta(std::int64_t rm_id, std::int64_t comb_id, std::shared_ptr<const CombinationMeta> meta) {
    add({rm_id, comb_id}, std::move(meta));
  }
  std::shared_ptr<const CombinationMeta> get_combination_meta(std::int64_t rm_id, std::int64_t comb_id) const {
    return get({rm_id, comb_id});
  }
  // The combinations of one model, in insertion order.
  std::vector<std::shared_ptr<const CombinationMeta>> get_by_rm_id(std::int64_t rm_id) const;

  // The rows of "Combinations" of the given pairs; nothing is read for no pairs.
  void load_from_id(const std::set<CombKey>& pairs);
  void load_all() override;

 private:
  void load(const std::set<CombKey>* pairs);
};

}  // namespace velto::manager_info_calculate
