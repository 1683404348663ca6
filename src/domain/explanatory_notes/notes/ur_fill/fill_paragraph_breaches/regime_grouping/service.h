#pragma once
// Among the models of one situation that share a design temperature, finds the sets whose violated
// elements are equal or nested and in which one model is at least as bad as every other on every
// element; such a set is written compactly under that dominant model.

#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/regime_grouping/types.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class RegimeGroupingService {
 public:
  explicit RegimeGroupingService(const manager_info_calculate::ManagerAllInfo& mg_info) : mg_info_(mg_info) {}

  // The collections of one situation in ascending (rm_id, comb_id). Signatures of equal size, and
  // the signatures left for the exact merge, are visited in order of first appearance.
  GroupingResult analyze(const std::vector<const BreachCollection*>& breach_collections,
                         const std::optional<std::string>& type_srs) const;

 private:
  void analyze_temperature_group(const std::vector<const BreachCollection*>& group, const std::string& temperature,
                                 const std::optional<std::string>& type_srs, GroupingResult& result) const;

  const manager_info_calculate::ManagerAllInfo& mg_info_;
};

}  // namespace velto::notes
