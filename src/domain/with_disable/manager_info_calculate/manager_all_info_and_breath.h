#pragma once
// One type of situation cut out of an info read-back together with the stored violations of its
// combinations, for the paragraphs of the explanatory note.

#include <set>
#include <string>
#include <utility>

#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::manager_info_calculate {

class ManagerAllInfoAndBreath {
 public:
  // The info and the violations of the combinations of type_srs, the excluded kinds left empty.
  // With exclusions the info keeps the model and combination rows of every such combination but
  // only the action rows of the regimes that still have a violation of a kept kind.
  static std::pair<ManagerAllInfo, breach_in_rm::ManagerAllBreathMeta> get_mg_info_and_all_breath_by_type_srs(
      const ManagerAllInfo& mg_info, const breach_in_rm::ManagerAllBreathMeta& mg_all_breath,
      const std::string& type_srs, const std::set<KeysBreach>& exclude_breach_types = {});

  // The same for one typed violation manager, without narrowing the actions.
  template <class Manager>
  static std::pair<ManagerAllInfo, Manager> get_mg_info_and_one_breath_by_type_srs(const ManagerAllInfo& mg_info,
                                                                                  const Manager& mg_breach,
                                                                                  const std::string& type_srs) {
    auto [info, pairs] = ManagerAllInfo::create_manager_for_type_srs(mg_info, type_srs);
    return {std::move(info), breach_in_rm::create_manager_for_key(mg_breach, pairs)};
  }
};

}  // namespace velto::manager_info_calculate
