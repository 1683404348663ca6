/*
 * Walks all combinations and their actions and lists where one element has one kind of violation,
 * as regimes with their situation names. The optional filters narrow the walk to one temperature
 * or situation before the actions are looked at. Entries keep the order in which they were first
 * met. An empty result means no named situation matched, and the section writer then leaves the
 * passage out.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/regime_map.h"

#include <algorithm>

#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/utils.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {
namespace {

// Adding (R1, a), (R1, b), (R1, a), (R2, a) gives R1: a, b and R2: a. Models that share a regime
// name are merged into one entry.
void add_unique(RegimeToSrs& map, const std::string& regime, std::string srs) {
  auto entry = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == regime; });
  if (entry == map.end()) {
    map.emplace_back(regime, std::vector<std::string>{std::move(srs)});
    return;
  }
  if (std::find(entry->second.begin(), entry->second.end(), srs) == entry->second.end())
    entry->second.push_back(std::move(srs));
}

}  // namespace

RegimeToSrsMapper::RegimeToSrsMapper(const manager_info_calculate::ManagerAllInfo& mg_info, RegimeNameFn regime_name)
    : mg_info_(mg_info), regime_name_(std::move(regime_name)) {}

RegimeToSrs RegimeToSrsMapper::build_for_breach_type(KeysBreach breach_type, const std::string& element_key,
                                                     const BreachesCollection& breaches,
                                                     const std::optional<std::string>& filter_temperature,
                                                     const std::optional<std::string>& filter_srs) const {
  RegimeToSrs map;
  for (const BreachCollection* combination : breaches.get_all_combinations()) {
    const std::int64_t rm_id = combination->rm_id;
    if (filter_temperature && get_temperature_from_model(mg_info_, rm_id) != *filter_temperature) continue;
    if (filter_srs && get_srs_name_from_combination(mg_info_, rm_id, combination->comb_id) != *filter_srs) continue;
    const auto meta = mg_info_.get_combination_meta(rm_id, combination->comb_id);
    if (!meta || meta->name_srs.empty()) continue;
    for (const BreachActionCollection* action : combination->get_all_actions()) {
      if (!has_breach_for_element(*action, breach_type, element_key)) continue;
      std::string regime = regime_name_ ? regime_name_(rm_id) : std::string();
      // Keeps models without a name apart, since an empty name would merge them all.
      if (regime.empty()) regime = "rm_id=" + std::to_string(rm_id);
      // Several actions of one combination can match; add_unique keeps its situation from being
      // listed twice.
      add_unique(map, regime, normalize_srs_name(meta->name_srs));
    }
  }
  return map;
}

}  // namespace velto::notes
