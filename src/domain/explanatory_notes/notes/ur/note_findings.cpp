/*
 * Turns the violations recorded per scheme type into Russian clauses for the summing-up sentences,
 * and answers whether schemes were calculated. Findings arrive one scheme at a time through add(),
 * and their order is the order of the clauses. The voltage summary is built from the same wording
 * method, applied once to the normal scheme and once to the whole set.
 */
#include "domain/explanatory_notes/notes/ur/note_findings.h"

#include <algorithm>

#include "core/text/strings.h"
#include "infrastructure/config/data_energy/type_srs.h"

namespace velto::notes {
namespace {

// The last phrase serves as the default: it is returned for "РРО" and equally for a code not
// listed above.
std::string_view scheme_phrase(std::string_view code) {
  if (code == "НР") return "в нормальной схеме электрической сети";
  if (code == "О") return "при нормативных возмущениях в нормальной схеме электрической сети";
  if (code == "Р") return "в единичных ремонтных схемах электрической сети";
  if (code == "РО") return "при нормативных возмущениях в единичных ремонтных схемах электрической сети";
  if (code == "РР") return "в двойных ремонтных схемах электрической сети";
  return "при нормативных возмущениях в двойных ремонтных схемах электрической сети";
}

// Currents are judged against АДТН after a disturbance and against ДДТН otherwise.
std::string kind_phrase(KeysBreach kind, std::string_view code) {
  switch (kind) {
    case KeysBreach::NOT_MODELED: return "режим не существует (расчет не сходится)";
    case KeysBreach::HIGH_I: return is_disable_like_type_srs(code) ? "превышение АДТН" : "превышение ДДТН";
    case KeysBreach::HIGH_S: return "превышение допустимой загрузки трансформаторов по мощности";
    case KeysBreach::LOW_U: return "снижение напряжения ниже допустимого";
    case KeysBreach::HIGH_U: return "превышение напряжения выше допустимого";
    case KeysBreach::HIGH_SECTION: return "превышение МДП";
  }
  // Reached only with a value outside the listed kinds; the phrase is then empty.
  return {};
}

}  // namespace

// With no schemes added the answer is false.
bool NoteFindings::any_calculated() const {
  return std::any_of(schemes_.begin(), schemes_.end(), [](const SchemeFindings& s) { return s.calculated; });
}

bool NoteFindings::disturbances_calculated() const {
  return std::any_of(schemes_.begin(), schemes_.end(),
                     [](const SchemeFindings& s) { return s.calculated && is_disable_like_type_srs(s.code); });
}

// Example: scheme "О" with kind HIGH_I and section "3.2" gives "при нормативных возмущениях в
// нормальной схеме электрической сети – превышение АДТН (раздел 3.2)".
std::string NoteFindings::worded(std::initializer_list<KeysBreach> kinds, bool disturbances_only) const {
  std::vector<std::string> clauses;
  for (const SchemeFindings& scheme : schemes_) {
    if (disturbances_only && !is_disable_like_type_srs(scheme.code)) continue;
    std::vector<std::string> found;
    // The phrases follow the order stored in the scheme, not the order of the requested kinds.
    for (const KeysBreach kind : scheme.kinds)
      if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
        found.push_back(kind_phrase(kind, scheme.code));
    // A scheme without matching kinds gives no clause, so no dangling dash or separator appears.
    if (found.empty()) continue;
    const std::string where = scheme.section_number.empty() ? std::string() : " (раздел " + scheme.section_number + ")";
    clauses.push_back(std::string(scheme_phrase(scheme.code)) + " – " + text::join(found, ", ") + where);
  }
  return text::join(clauses, "; ");
}

VoltageFindings voltage_findings(const NoteFindings& findings) {
  // A temporary set with just the normal scheme lets worded() be reused without a filter by code.
  // The second text below covers all schemes and also counts regimes that do not converge.
  NoteFindings normal;
  for (const SchemeFindings& scheme : findings.schemes())
    if (scheme.code == enum_value(TypeSRS::NORMAL_SCHEME).code) normal.add(scheme);
  return {normal.worded({KeysBreach::LOW_U, KeysBreach::HIGH_U}), findings.worded(kVoltageKinds)};
}

}  // namespace velto::notes
