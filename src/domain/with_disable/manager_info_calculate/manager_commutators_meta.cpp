/*
 * Reads stored combinations into shared read-only metas keyed by (rm_id, comb_id) and lists those
 * of one model. Both loading calls share one walk over the whole table and differ only in whether
 * a set of pairs filters the rows.
 */
#include "domain/with_disable/manager_info_calculate/manager_commutators_meta.h"

#include "domain/with_disable/manager_info_calculate/stored_id_rows.h"
#include "infrastructure/table_DB/combination_tables.h"

namespace velto::manager_info_calculate {

std::vector<std::shared_ptr<const CombinationMeta>> ManagerCommutatorsMeta::get_by_rm_id(std::int64_t rm_id) const {
  std::vector<std::shared_ptr<const CombinationMeta>> out;
  for (const auto& [key, meta] : items())
    if (key.first == rm_id) out.push_back(meta);
  return out;
}

void ManagerCommutatorsMeta::load_from_id(const std::set<CombKey>& pairs) {
  if (!pairs.empty()) load(&pairs);
}

void ManagerCommutatorsMeta::load_all() { load(nullptr); }

void ManagerCommutatorsMeta::load(const std::set<CombKey>* pairs) {
  // A null `pairs` takes every row. With the single pair (1, 2), a row with ids 1 and 3 is passed
  // over before its meta is built.
  for_each_id_row(CombinationsDB::get_df(), {KeyModel::rm_id, KeyComb::comb_id},
                  [&](const std::vector<std::int64_t>& ids, const RowView& row) {
                    const CombKey key{ids[0], ids[1]};
                    if (!pairs || pairs->count(key))
                      add(key, std::make_shared<const CombinationMeta>(CombinationMeta::from_mapping(row)));
                  });
}

}  // namespace velto::manager_info_calculate
