#pragma once
// What a listing of regimes and situations has to say: the regimes in which a violation was found,
// each with its situations, and which of six ways of saying it fits.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/enum/enum.h"

namespace velto::notes {

// Regime name → situation names, both in order of first appearance, no name twice in a list.
using RegimeToSrs = std::vector<std::pair<std::string, std::vector<std::string>>>;

VELTO_ENUM(EnumerationScenario,
           (NORMAL_SCHEME_REGIMES_ONLY, "normal_regimes_only"),
           (MULTI_REGIME_SAME_SRS, "multi_regime_same_srs"),
           (MULTI_REGIME_SINGLE_SRS, "multi_regime_single_srs"),
           (MULTI_REGIME_DIFFERENT_SRS, "multi_regime_different_srs"),
           (SINGLE_REGIME_MULTI_SRS, "single_regime_multi_srs"),
           (SINGLE_REGIME_SINGLE_SRS, "single_regime_single_srs"));

// What the maximum sentence after a listing still has to name.
VELTO_ENUM(FormatMode,
           (FULL, "full"),
           (NO_REGIME, "no_regime"),
           (NO_SRS, "no_srs"),
           (OMIT_BOTH, "omit_both"));

class OverloadEnumerationData {
 public:
  OverloadEnumerationData(RegimeToSrs regime_to_srs, std::string type_srs);

  const RegimeToSrs& regime_to_srs() const { return regime_to_srs_; }
  const std::string& type_srs() const { return type_srs_; }
  std::size_t n_regimes() const { return regime_to_srs_.size(); }
  std::size_t n_points() const;
  bool is_normal_scheme() const { return type_srs_ == "НР"; }
  std::size_t unique_srs_count() const;
  // Every regime has the same set of situation names (true for no regime).
  bool all_same_srs() const;

  EnumerationScenario get_scenario() const;

 private:
  RegimeToSrs regime_to_srs_;
  std::string type_srs_;
};

}  // namespace velto::notes
