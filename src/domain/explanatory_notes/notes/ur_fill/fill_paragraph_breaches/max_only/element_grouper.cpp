/*
 * Sorts controlled elements into groups that one text can describe and into standalone ones. Each
 * element gets a fingerprint from its violation kinds, the regimes and situations a callback
 * reports for them, and the place of each maximum. Elements with equal fingerprints land in one
 * candidate list, and a list of two or more becomes a group.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/element_grouper.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::notes {
namespace {

auto element_grouper_logger() {
  return log::get("velto.domain.explanatory_notes.notes.ur_fill.fill_paragraph_breaches.max_only.element_grouper");
}

// Per kind: the kind, its regimes with their situation sets, the model and situation code of its maximum.
using KindPrint = std::tuple<std::string, std::set<std::pair<std::string, std::set<std::string>>>, std::int64_t,
                             std::string>;
using Fingerprint = std::vector<KindPrint>;

}  // namespace

std::pair<std::vector<FullElementGroup>, std::vector<std::string>> ControlledElementGrouper::compute_groups(
    const ElementBreaches& element_breaches, const BreachesCollection& breaches, const std::string& type_srs,
    const RegimeToSrsFn& get_regime_to_srs_fn, const std::optional<std::string>& filter_temperature,
    const std::optional<std::string>& filter_srs) const {
  std::vector<std::string> standalone;
  std::vector<FullElementGroup> groups;
  // With fewer than two elements no group can form, so the callback is not called; an empty input
  // gives two empty lists.
  if (element_breaches.size() < 2) {
    for (const auto& [key, maxima] : element_breaches) standalone.push_back(key);
    std::sort(standalone.begin(), standalone.end());
    return {groups, standalone};
  }

  // Candidates in the order their fingerprint was first met.
  std::vector<std::pair<Fingerprint, std::vector<std::string>>> candidates;
  for (const auto& [key, maxima] : element_breaches) {
    Fingerprint print;
    for (const auto& [kind, maximum] : maxima) {
      std::set<std::pair<std::string, std::set<std::string>>> regimes;
      // Sets make the comparison blind to the order in which regimes and situations were met.
      for (const auto& [regime, srs] : get_regime_to_srs_fn(kind, key, breaches, filter_temperature, filter_srs))
        regimes.emplace(regime, std::set<std::string>(srs.begin(), srs.end()));
      // The size of the maximum is left out: maxima of 110 and 130 in the same model with the same
      // situation code still match, as the group text gives each member its own value.
      print.emplace_back(std::string(enum_name(kind)), std::move(regimes), maximum.rm_id,
                         get_code_srs_from_action(mg_info_, maximum.rm_id, maximum.comb_id, maximum.action_id));
    }
    // Vectors compare by position, so the kinds need one fixed order.
    std::sort(print.begin(), print.end());
    auto found = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) { return c.first == print; });
    if (found == candidates.end())
      candidates.emplace_back(std::move(print), std::vector<std::string>{key});
    else
      found->second.push_back(key);
  }

  for (auto& [print, keys] : candidates) {
    std::sort(keys.begin(), keys.end());
    if (keys.size() < 2) {
      standalone.push_back(keys.front());
      continue;
    }
    VLOG_DEBUG(element_grouper_logger(), "ПЗ [{}]: группа контролируемых элементов: [{}]", type_srs,
               text::join(keys, ", "));
    FullElementGroup group;
    group.element_keys = keys;
    // The lookup always hits, because the keys were taken from this same map.
    for (const auto& key : keys) group.element_breaches.try_emplace(key, *element_breaches.find(key));
    groups.push_back(std::move(group));
  }
  std::sort(standalone.begin(), standalone.end());
  return {groups, standalone};
}

}  // namespace velto::notes
