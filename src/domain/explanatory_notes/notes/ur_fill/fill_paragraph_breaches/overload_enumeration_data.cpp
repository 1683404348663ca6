/*
 * Classifies the regimes and situations of one violation so that a fitting listing can be chosen.
 * The scenario follows from the number of regimes, the number of distinct situation names and
 * whether the regimes share one set of them. Nothing is cached: each question is computed anew
 * from the stored list.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_data.h"

#include <set>

namespace velto::notes {

OverloadEnumerationData::OverloadEnumerationData(RegimeToSrs regime_to_srs, std::string type_srs)
    : regime_to_srs_(std::move(regime_to_srs)), type_srs_(std::move(type_srs)) {}

// Counts regime and situation pairs: two regimes with 3 and 2 situations give 5, even if names
// repeat between them.
std::size_t OverloadEnumerationData::n_points() const {
  std::size_t points = 0;
  for (const auto& [regime, srs] : regime_to_srs_) points += srs.size();
  return points;
}

std::size_t OverloadEnumerationData::unique_srs_count() const {
  std::set<std::string> names;
  for (const auto& [regime, srs] : regime_to_srs_) names.insert(srs.begin(), srs.end());
  return names.size();
}

bool OverloadEnumerationData::all_same_srs() const {
  if (regime_to_srs_.empty()) return true;
  // Sets are compared, so the order of situations within a regime does not matter.
  const std::set<std::string> first(regime_to_srs_.front().second.begin(), regime_to_srs_.front().second.end());
  for (const auto& [regime, srs] : regime_to_srs_) {
    if (std::set<std::string>(srs.begin(), srs.end()) != first) return false;
  }
  return true;
}

EnumerationScenario OverloadEnumerationData::get_scenario() const {
  const std::size_t regimes = n_regimes();
  // The first regime is read only once the count is known to be 1, which keeps front() off an
  // empty list.
  const bool one_regime_several_srs = regimes == 1 && regime_to_srs_.front().second.size() > 1;
  if (is_normal_scheme() && (regimes > 1 || one_regime_several_srs))
    return EnumerationScenario::NORMAL_SCHEME_REGIMES_ONLY;
  if (regimes > 1) {
    // This test must come before the next one: two regimes that both have only A would also pass
    // all_same_srs. With A and B in both, the count is 2 and the next test applies.
    if (unique_srs_count() == 1) return EnumerationScenario::MULTI_REGIME_SINGLE_SRS;
    if (all_same_srs()) return EnumerationScenario::MULTI_REGIME_SAME_SRS;
    return EnumerationScenario::MULTI_REGIME_DIFFERENT_SRS;
  }
  if (one_regime_several_srs) return EnumerationScenario::SINGLE_REGIME_MULTI_SRS;
  return EnumerationScenario::SINGLE_REGIME_SINGLE_SRS;
}

}  // namespace velto::notes
