#pragma once
// The greatest violation of each controlled element and kind over the stored situations of one
// scheme type; a tie keeps the first met, in ascending (model, combination, action).

#include <memory>
#include <string>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class BreachesCollection;

class MaxBreachAggregator {
 public:
  explicit MaxBreachAggregator(std::shared_ptr<const MaxBreachCalculator> calculator = nullptr);

  ElementBreaches find_max_breaches_by_element(const BreachesCollection& breaches, const std::string& type_srs) const;
  // Keyed by the temperature label of the combination's model.
  GroupedElementBreaches find_max_breaches_grouped_by_temperature(
      const BreachesCollection& breaches, const std::string& type_srs,
      const manager_info_calculate::ManagerAllInfo& mg_info) const;
  // Keyed by the combination's situation name.
  GroupedElementBreaches find_max_breaches_grouped_by_srs(const BreachesCollection& breaches,
                                                          const std::string& type_srs,
                                                          const manager_info_calculate::ManagerAllInfo& mg_info) const;
  GroupedElementBreaches2D find_max_breaches_grouped_by_temperature_and_srs(
      const BreachesCollection& breaches, const std::string& type_srs,
      const manager_info_calculate::ManagerAllInfo& mg_info) const;

 private:
  std::shared_ptr<const MaxBreachCalculator> calculator_;
};

}  // namespace velto::notes
