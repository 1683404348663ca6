#pragma once
// The slots through which the maximum-only narrative and the table sections of the steady-state note
// join it. Their builders install themselves at start; an empty section slot adds no section, while
// an empty narrative slot refuses a scheme type that has something to narrate, so a missing narrative
// never passes as "no deviation".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur_fill/note_configuration.h"
#include "domain/explanatory_notes/sections/brm_section_builder.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {

class DataOverloadUR;

// The requirements section and the reference of its tables ("3.7" or "3.7—3.9").
struct RequirementsSection {
  std::shared_ptr<SectionBase> section;
  std::string table_ref;
};

struct SteadyStateNoteParts {
  using Info = manager_info_calculate::ManagerAllInfo;
  using Breaches = breach_in_rm::ManagerAllBreathMeta;

  // The maximum-only narrative of one scheme type (its code: "НР", "О", ...).
  std::function<void(SectionBase&, const std::string& type_srs, const Info&, const Breaches&, const DataOverloadUR&,
                     const NoteConfiguration&)>
      max_only_breach;

  // Appends the allowed currents and voltages to the "Расчетные условия" block.
  std::function<void(SectionBase& conditions, std::int64_t section_number)> allowed_values;
  // The requirements section, numbered after the scheme-type sections; none without its appendix.
  std::function<std::optional<RequirementsSection>(const AppendixManager&, std::int64_t section_number,
                                                   int scheme_sections)>
      requirements;
  // The reactive-balance section, referring to the results section and stating what the results
  // found about voltages; null without its appendix.
  std::function<std::shared_ptr<SectionBase>(const AppendixManager&, std::int64_t results_section,
                                             const VoltageFindings&)>
      brm;
  // The lowest stored voltage class, kV, that the conclusion names; 110 without the slot.
  std::function<std::int64_t()> min_voltage_class;
  // The power-balance section; null without its appendix.
  std::function<std::shared_ptr<SectionBase>(const AppendixManager&, const NoteConfiguration&)> bm;
};

// The process's slots, filled at start.
SteadyStateNoteParts& steady_state_note_parts();

}  // namespace velto::notes
