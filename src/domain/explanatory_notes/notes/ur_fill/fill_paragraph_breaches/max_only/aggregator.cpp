/*
 * Finds the greatest violation of each element and kind. A single scan does the walking and
 * comparing, while the public methods differ only in the map they hand it for a combination: one
 * shared map, or one chosen by temperature label, by situation name or by both. The calculator
 * fixed in the constructor supplies the value by which two violations are compared.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/aggregator.h"

#include <functional>

#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::notes {
namespace {

// Walks every stored violation in scan order; `target` gives the map of the current combination,
// asked once per combination before its actions.
void scan(const BreachesCollection& breaches, const std::string& type_srs, const MaxBreachCalculator& calculator,
          const std::function<ElementBreaches&(const BreachCollection&)>& target) {
  for (const BreachCollection* combination : breaches.get_all_combinations()) {
    // The reference is last used before the next target call, which may insert into the grouped
    // map. A grouped label is created even if the combination holds no violations, so a result may
    // contain empty maps.
    ElementBreaches& maxima = target(*combination);
    for (const BreachActionCollection* action : combination->get_all_actions()) {
      for (const auto& [kind, elements] : action->get_breach_types()) {
        if (!elements) continue;
        for (const auto& [element_key, meta] : *elements) {
          // Checked before maxima[element_key], which would otherwise create an entry for an
          // element with nothing to compare.
          if (!meta) continue;
          MaxBreachInfo candidate{element_key, kind, meta, combination->rm_id, combination->comb_id,
                                  action->action_id, type_srs};
          // An existing entry is left alone and returned, and it is replaced only by a strictly
          // greater value: of 110, 125 and 125 the second stays. The candidate is not moved here
          // because the comparison and the replacement still need it.
          const auto [stored, inserted] = maxima[element_key].try_emplace(kind, candidate);
          if (!inserted && candidate.get_max_value(calculator) > stored->get_max_value(calculator))
            *stored = std::move(candidate);
        }
      }
    }
  }
}

}  // namespace

// A null calculator gives way to the default one, so the scans can dereference calculator_ without
// a check.
MaxBreachAggregator::MaxBreachAggregator(std::shared_ptr<const MaxBreachCalculator> calculator)
    : calculator_(calculator ? std::move(calculator) : std::make_shared<DefaultMaxBreachCalculator>()) {}

ElementBreaches MaxBreachAggregator::find_max_breaches_by_element(const BreachesCollection& breaches,
                                                                  const std::string& type_srs) const {
  ElementBreaches maxima;
  scan(breaches, type_srs, *calculator_, [&](const BreachCollection&) -> ElementBreaches& { return maxima; });
  return maxima;
}

GroupedElementBreaches MaxBreachAggregator::find_max_breaches_grouped_by_temperature(
    const BreachesCollection& breaches, const std::string& type_srs,
    const manager_info_calculate::ManagerAllInfo& mg_info) const {
  GroupedElementBreaches grouped;
  scan(breaches, type_srs, *calculator_, [&](const BreachCollection& combination) -> ElementBreaches& {
    // Models with the same temperature label share one map and compete for the same maxima.
    return grouped[get_temperature_from_model(mg_info, combination.rm_id)];
  });
  return grouped;
}

GroupedElementBreaches MaxBreachAggregator::find_max_breaches_grouped_by_srs(
    const BreachesCollection& breaches, const std::string& type_srs,
    const manager_info_calculate::ManagerAllInfo& mg_info) const {
  GroupedElementBreaches grouped;
  scan(breaches, type_srs, *calculator_, [&](const BreachCollection& combination) -> ElementBreaches& {
    return grouped[get_srs_name_from_combination(mg_info, combination.rm_id, combination.comb_id)];
  });
  return grouped;
}

GroupedElementBreaches2D MaxBreachAggregator::find_max_breaches_grouped_by_temperature_and_srs(
    const BreachesCollection& breaches, const std::string& type_srs,
    const manager_info_calculate::ManagerAllInfo& mg_info) const {
  GroupedElementBreaches2D grouped;
  scan(breaches, type_srs, *calculator_, [&](const BreachCollection& combination) -> ElementBreaches& {
    // Both levels are created on demand, and the outer reference is used at once, before another
    // insertion can take place.
    GroupedElementBreaches& by_srs = grouped[get_temperature_from_model(mg_info, combination.rm_id)];
    return by_srs[get_srs_name_from_combination(mg_info, combination.rm_id, combination.comb_id)];
  });
  return grouped;
}

}  // namespace velto::notes
