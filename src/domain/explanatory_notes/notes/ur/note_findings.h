#pragma once
// What the scheme-type sections of a steady-state note found, kept for the sentences that sum the
// study up (the conclusion, the voltage paragraphs of the reactive-balance section): a summing-up
// sentence stands as written only when these findings support it.

#include <initializer_list>
#include <string>
#include <vector>

#include "domain/explanatory_notes/sections/brm_section_builder.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto::notes {

struct SchemeFindings {
  std::string code;            // "НР", "О", ...
  std::string section_number;  // the number of its section, "3.1"; empty outside a note
  bool calculated = false;     // a combination of the type is stored
  std::vector<KeysBreach> kinds;  // the kinds with a violation there, in the note's order
};

class NoteFindings {
 public:
  void add(SchemeFindings scheme) { schemes_.push_back(std::move(scheme)); }
  const std::vector<SchemeFindings>& schemes() const { return schemes_; }

  bool any_calculated() const;
  // Whether a calculated disturbance type (О, РО, РРО) is among the schemes.
  bool disturbances_calculated() const;

  // The findings of the kinds (all kinds when empty) in the schemes (only disturbances when asked),
  // one clause per scheme type: "в нормальной схеме электрической сети – превышение МДП (раздел 3.1);
  // ..."; empty when there are none.
  std::string worded(std::initializer_list<KeysBreach> kinds = {}, bool disturbances_only = false) const;

 private:
  std::vector<SchemeFindings> schemes_;
};

// The kinds a reactive-power or voltage statement depends on: the voltages and the regimes that do
// not exist.
inline constexpr std::initializer_list<KeysBreach> kVoltageKinds = {KeysBreach::LOW_U, KeysBreach::HIGH_U,
                                                                    KeysBreach::NOT_MODELED};

// What the findings say against the voltage statements of the reactive-balance section.
VoltageFindings voltage_findings(const NoteFindings& findings);

}  // namespace velto::notes
