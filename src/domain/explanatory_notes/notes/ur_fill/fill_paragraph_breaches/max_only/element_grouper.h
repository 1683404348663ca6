#pragma once
// Controlled elements that behave identically (same kinds, same regimes and situations, maxima in the
// same model and situation) are described together.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_data.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class BreachesCollection;

class ControlledElementGrouper {
 public:
  using RegimeToSrsFn = std::function<RegimeToSrs(KeysBreach, const std::string& element_key, const BreachesCollection&,
                                                  const std::optional<std::string>& filter_temperature,
                                                  const std::optional<std::string>& filter_srs)>;

  explicit ControlledElementGrouper(const manager_info_calculate::ManagerAllInfo& mg_info) : mg_info_(mg_info) {}

  // Groups of two or more members in the order their fingerprint was first met, and the standalone
  // keys in text order.
  std::pair<std::vector<FullElementGroup>, std::vector<std::string>> compute_groups(
      const ElementBreaches& element_breaches, const BreachesCollection& breaches, const std::string& type_srs,
      const RegimeToSrsFn& get_regime_to_srs_fn, const std::optional<std::string>& filter_temperature = std::nullopt,
      const std::optional<std::string>& filter_srs = std::nullopt) const;

 private:
  const manager_info_calculate::ManagerAllInfo& mg_info_;
};

}  // namespace velto::notes
