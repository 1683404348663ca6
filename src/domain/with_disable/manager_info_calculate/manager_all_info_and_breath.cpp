/*
 * Cuts the info of one situation type out of a larger read-back and pairs it with the violations
 * of the same combinations. The info is cut first because the pairs it yields select the
 * violations. With excluded kinds, a second info is put together whose action rows follow the
 * violations that remain.
 */
#include "domain/with_disable/manager_info_calculate/manager_all_info_and_breath.h"

namespace velto::manager_info_calculate {

std::pair<ManagerAllInfo, breach_in_rm::ManagerAllBreathMeta> ManagerAllInfoAndBreath::get_mg_info_and_all_breath_by_type_srs(
    const ManagerAllInfo& mg_info, const breach_in_rm::ManagerAllBreathMeta& mg_all_breath, const std::string& type_srs,
    const std::set<KeysBreach>& exclude_breach_types) {
  auto [info, pairs] = ManagerAllInfo::create_manager_for_type_srs(mg_info, type_srs);
  auto breaches = breach_in_rm::ManagerAllBreathMeta::create_manager_for_key(mg_all_breath, pairs, exclude_breach_types);
  // Without exclusions the cut info is returned whole, so its actions are not checked against the
  // violations.
  if (exclude_breach_types.empty()) return {std::move(info), std::move(breaches)};

  ManagerAllInfo narrowed;
  for (const auto& [rm_id, comb_id] : pairs) {
    if (auto model = info.get_model_meta(rm_id)) narrowed.add_model_meta(rm_id, std::move(model));
    if (auto combination = info.get_combination_meta(rm_id, comb_id))
      narrowed.add_combination_meta(rm_id, comb_id, std::move(combination));
  }
  // An action whose sole violation is of an excluded kind is named by no manager here, so its row
  // is left out.
  for (const auto& [kind, manager] : breaches._managers_by_id())
    for (const auto& [rm_id, comb_id, action_id] : manager->get_all_ids_keys())
      if (auto action = info.get_action_meta(rm_id, comb_id, action_id))
        narrowed.add_action_meta(rm_id, comb_id, action_id, std::move(action));
  return {std::move(narrowed), std::move(breaches)};
}

}  // namespace velto::manager_info_calculate
