/*
 * Sorts the models of one situation into merged groups and standalone ones. Collections are first
 * split by temperature; within a temperature they are bucketed by signature, the set of (element,
 * kind) pairs they violate. Larger signatures then try to absorb their proper subsets, and
 * whatever is left is tried among equal signatures. A group is formed only when one collection
 * dominates all the others; otherwise its members stay available to the next step and finally
 * become standalone. The results hold the caller's pointers, so the collections must outlive them.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/regime_grouping/service.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/regime_grouping/deviation_calculator.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::notes {
namespace {

using ElementKind = std::pair<std::string, KeysBreach>;
using Signature = std::set<ElementKind>;
using Deviations = std::map<ElementKind, Deviation>;
using Collections = std::vector<const BreachCollection*>;

// Visits each stored record of each action, skipping null element tables and null records, so the
// visitors may take the record by reference without a check.
template <class Visit>
void for_each_record(const BreachCollection& bc, Visit&& visit) {
  for (const BreachActionCollection* action : bc.get_all_actions())
    for (const auto& [kind, elements] : action->get_breach_types())
      if (elements)
        for (const auto& [key, record] : *elements)
          if (record) visit(ElementKind{key, kind}, *record);
}

// An element violated in several actions counts once, since the set drops repeated pairs; severity
// plays no part here.
Signature signature_of(const BreachCollection& bc) {
  Signature out;
  for_each_record(bc, [&](const ElementKind& pair, const BaseBreachMeta&) { out.insert(pair); });
  return out;
}

// The largest deviation of every (element, kind) over all actions of the collection.
Deviations deviations_of(const BreachCollection& bc, const std::optional<std::string>& type_srs) {
  Deviations out;
  for_each_record(bc, [&](const ElementKind& pair, const BaseBreachMeta& record) {
    const Deviation value = DeviationCalculator::calculate(pair.second, record, type_srs);
    // try_emplace leaves an existing entry alone, so the line below must raise it when a later
    // action is worse: {5, 600} followed by {8, 640} ends as {8, 640}.
    const auto [slot, inserted] = out.try_emplace(pair, value);
    if (!inserted && slot->second < value) slot->second = value;
  });
  return out;
}

// Pairs found only in `dominant` do not matter, but each pair of `other` must be there with at
// least the same deviation. With A=10, B=5 against A=8 the answer is true; against A=12, or
// against a pair C, it is false.
bool dominates(const Deviations& dominant, const Deviations& other) {
  for (const auto& [pair, value] : other) {
    const auto found = dominant.find(pair);
    if (found == dominant.end() || found->second < value) return false;
  }
  return true;
}

// Deviations are computed once per candidate because the pairwise check reads them repeatedly.
// When several candidates are equally bad the earliest one wins, so the order of the candidates
// decides ties. Null means that each candidate is exceeded by some other on at least one element.
const BreachCollection* find_dominant(const Collections& candidates, const std::optional<std::string>& type_srs) {
  std::vector<Deviations> deviations;
  deviations.reserve(candidates.size());
  for (const BreachCollection* bc : candidates) deviations.push_back(deviations_of(*bc, type_srs));
  for (std::size_t d = 0; d < candidates.size(); ++d) {
    bool all = true;
    for (std::size_t c = 0; c < candidates.size() && all; ++c)
      if (c != d) all = dominates(deviations[d], deviations[c]);
    if (all) return candidates[d];
  }
  return nullptr;
}

// The size test rules out equal sets; std::includes needs both ranges sorted, which std::set
// guarantees.
bool proper_subset(const Signature& small, const Signature& big) {
  return small.size() < big.size() && std::includes(big.begin(), big.end(), small.begin(), small.end());
}

}  // namespace

GroupingResult RegimeGroupingService::analyze(const Collections& breach_collections,
                                              const std::optional<std::string>& type_srs) const {
  // A vector searched linearly, not a map, keeps the temperatures in order of first appearance,
  // and with them the order of the output.
  std::vector<std::pair<std::string, Collections>> by_temperature;
  for (const BreachCollection* bc : breach_collections) {
    const std::string temperature = get_temperature_from_model(mg_info_, bc->rm_id);
    auto found = std::find_if(by_temperature.begin(), by_temperature.end(),
                              [&](const auto& group) { return group.first == temperature; });
    // The iterator is taken anew from insert, since growing the vector may invalidate the old one.
    if (found == by_temperature.end()) found = by_temperature.insert(by_temperature.end(), {temperature, {}});
    found->second.push_back(bc);
  }

  GroupingResult result;
  for (const auto& [temperature, group] : by_temperature) {
    if (group.size() < 2)
      result.standalone.insert(result.standalone.end(), group.begin(), group.end());
    else
      analyze_temperature_group(group, temperature, type_srs, result);
  }
  return result;
}

void RegimeGroupingService::analyze_temperature_group(const Collections& group, const std::string& temperature,
                                                      const std::optional<std::string>& type_srs,
                                                      GroupingResult& result) const {
  // Distinct signatures in order of first appearance, each with its collections in group order.
  std::vector<std::pair<Signature, Collections>> signatures;
  for (const BreachCollection* bc : group) {
    Signature signature = signature_of(*bc);
    auto found =
        std::find_if(signatures.begin(), signatures.end(), [&](const auto& entry) { return entry.first == signature; });
    if (found == signatures.end()) found = signatures.insert(signatures.end(), {std::move(signature), {}});
    found->second.push_back(bc);
  }

  // Indices are sorted instead of the signatures, so that `taken` and the last loop can still use
  // the original order; the stable sort keeps equal sizes in order of first appearance.
  std::vector<std::size_t> by_size(signatures.size());
  for (std::size_t i = 0; i < by_size.size(); ++i) by_size[i] = i;
  std::stable_sort(by_size.begin(), by_size.end(), [&](std::size_t a, std::size_t b) {
    return signatures[a].first.size() > signatures[b].first.size();
  });

  std::vector<bool> taken(signatures.size(), false);
  // Going from the largest down lets {A, B, C} take in {A, B} and {C} together, though these two
  // are not nested in each other. Absorption is all or nothing: without a dominant model nothing
  // is marked as taken, and {A, B} may later act as master for {A}.
  for (const std::size_t master : by_size) {
    if (taken[master]) continue;
    std::vector<std::size_t> absorbable;
    for (const std::size_t other : by_size)
      if (other != master && !taken[other] && proper_subset(signatures[other].first, signatures[master].first))
        absorbable.push_back(other);
    if (absorbable.empty()) continue;
    Collections candidates = signatures[master].second;
    for (const std::size_t other : absorbable)
      candidates.insert(candidates.end(), signatures[other].second.begin(), signatures[other].second.end());
    if (const BreachCollection* dominant = find_dominant(candidates, type_srs)) {
      // Moving the vector does not disturb `dominant`, which points at a collection and not into
      // the vector.
      result.merged_groups.push_back({std::move(candidates), dominant, temperature});
      taken[master] = true;
      for (const std::size_t other : absorbable) taken[other] = true;
    }
  }

  // Signatures not used above are merged only with their exact equals; a single collection, or
  // several without a dominant one, goes to standalone.
  for (std::size_t index = 0; index < signatures.size(); ++index) {
    if (taken[index]) continue;
    const Collections& same = signatures[index].second;
    const BreachCollection* dominant = same.size() >= 2 ? find_dominant(same, type_srs) : nullptr;
    if (dominant)
      result.merged_groups.push_back({same, dominant, temperature});
    else
      result.standalone.insert(result.standalone.end(), same.begin(), same.end());
  }
}

}  // namespace velto::notes
