/*
 * Counts, per regime model, the (action, violation kind) entries that name one element in a single
 * pass over the stored combinations; total() sums these counts over the models.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_stats_by_rm.h"

#include <algorithm>

#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"

namespace velto::notes {

std::size_t BreachStatsByModel::total() const {
  std::size_t sum = 0;
  for (const auto& [rm_id, count] : count_by_rm) sum += count;
  return sum;
}

BreachStatsByModel BreachStatsByModel::compute(const BreachesCollection& breaches, const std::string& element_key) {
  BreachStatsByModel stats{element_key, {}};
  for (const BreachCollection* bc : breaches.get_all_combinations())
    for (const BreachActionCollection* action : bc->get_all_actions())
      for (const auto& [kind, elements] : action->get_breach_types()) {
        if (!elements) continue;
        const bool names = std::any_of(elements->begin(), elements->end(),
                                       [&](const auto& entry) { return entry.first == element_key; });
        // An entry adds one however many elements it lists. A model without a match gets no key,
        // so model_count() covers violated models only.
        if (names) ++stats.count_by_rm[bc->rm_id];
      }
  return stats;
}

}  // namespace velto::notes
