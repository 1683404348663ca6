#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_service.h"

#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"

namespace velto::notes {

BreachesCollection BreachCollectionService::collect_all_breaches() const {
  BreachesCollection out;
  for (const auto& [kind, manager] : mg_all_breach_._managers_by_id()) {
    if (kind == KeysBreach::NOT_MODELED || !manager) continue;
    for (const auto& group : manager->meta_dict()) {
      if (group.rows.empty()) continue;
      const auto& [rm_id, comb_id, action_id] = group.ids;
      // The group's rows are shared, not copied: a new element map over the same records.
      out.add_breach_dict(rm_id, comb_id, action_id, kind, std::make_shared<BreachElementMap>(group.rows));
    }
  }
  return out;
}

}  // namespace velto::notes
