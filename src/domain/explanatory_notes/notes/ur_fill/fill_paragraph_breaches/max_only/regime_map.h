#pragma once
// For one element and violation kind: the regimes in which it occurs, each with its situation names.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_data.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class BreachesCollection;

class RegimeToSrsMapper {
 public:
  // The model's regime name, or empty.
  using RegimeNameFn = std::function<std::string(std::int64_t rm_id)>;

  RegimeToSrsMapper(const manager_info_calculate::ManagerAllInfo& mg_info, RegimeNameFn regime_name);

  // A combination without a situation name adds nothing; a regime without a name is "rm_id=<id>".
  RegimeToSrs build_for_breach_type(KeysBreach breach_type, const std::string& element_key,
                                    const BreachesCollection& breaches,
                                    const std::optional<std::string>& filter_temperature = std::nullopt,
                                    const std::optional<std::string>& filter_srs = std::nullopt) const;

 private:
  const manager_info_calculate::ManagerAllInfo& mg_info_;
  RegimeNameFn regime_name_;
};

}  // namespace velto::notes
