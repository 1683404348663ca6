/*
 * Cuts the loaded violations down to one scheme type and lists the kinds violated there.
 * Situations that did not converge are handled apart from the other kinds, since they come from
 * their own store and are not compared with limits. The same narrowing serves a note's sections
 * and the findings read straight from the work database.
 */
#include "domain/explanatory_notes/notes/ur/scheme_narrowing.h"

#include <algorithm>

#include "core/text/path_text.h"
#include "domain/explanatory_notes/utils/data_source.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info_and_breath.h"
#include "domain/with_disable/violations/violation_row.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto::notes {

using manager_info_calculate::ManagerAllInfoAndBreath;

// NOT_MODELED is judged by its own info and skipped in the loop, so it comes first and cannot be
// listed twice. Null and empty managers are passed over.
std::vector<KeysBreach> NarrowedScheme::violated_kinds() const {
  std::vector<KeysBreach> kinds;
  if (not_modeled_info) kinds.push_back(KeysBreach::NOT_MODELED);
  for (const auto& [kind, manager] : breaches._managers_by_id())
    if (kind != KeysBreach::NOT_MODELED && manager && *manager) kinds.push_back(kind);
  return kinds;
}

NarrowedScheme narrow_scheme(const DataOverloadUR& data, const std::string& type_srs, const std::vector<KeysBreach>& kinds) {
  NarrowedScheme narrowed;
  // Both members stay empty unless the kind was asked for and the data has information on it.
  if (std::find(kinds.begin(), kinds.end(), KeysBreach::NOT_MODELED) != kinds.end())
    if (const auto* info = data.info_for(KeysBreach::NOT_MODELED))
      std::tie(narrowed.not_modeled_info, narrowed.not_modeled) =
          ManagerAllInfoAndBreath::get_mg_info_and_one_breath_by_type_srs(*info, data.mg_all_breath->manager_not_modeled,
                                                                          type_srs);
  // The excluded kind was dealt with above; leaving it in would bring the same situations into
  // both halves.
  auto [info, stored] = ManagerAllInfoAndBreath::get_mg_info_and_all_breath_by_type_srs(
      *data.mg_info, *data.mg_all_breath, type_srs, {KeysBreach::NOT_MODELED});
  narrowed.info = std::move(info);
  // The current and power tables store every loaded element: only those over their limits count.
  narrowed.breaches = stored.violations_only(contingency::level_for_type_srs(type_srs));
  return narrowed;
}

NoteFindings stored_findings() {
  DataOverloadUR data(text::path_text(work_database::path_db()));
  const std::vector<KeysBreach> kinds(enum_members<KeysBreach>().begin(), enum_members<KeysBreach>().end());
  NoteFindings findings;
  // When the load reports nothing, the findings are empty and contain no schemes at all, which
  // differs from schemes without violations.
  if (!data.load_data(kinds)) return findings;
  for (const auto& code : TYPE_SRS_VALUES) {
    const std::string type_srs(code);
    SchemeFindings found{type_srs, "", data.calculated_type_srs.count(type_srs) > 0,
                         narrow_scheme(data, type_srs, kinds).violated_kinds()};
    // A violation found for a scheme proves it was calculated, even if the type is missing from
    // calculated_type_srs.
    found.calculated = found.calculated || !found.kinds.empty();
    findings.add(std::move(found));
  }
  return findings;
}

}  // namespace velto::notes
