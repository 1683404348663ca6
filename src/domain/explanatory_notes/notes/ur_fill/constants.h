#pragma once
// The detail level of the steady-state note and the note kinds of the note factory.

#include <string_view>

#include "core/enum/enum.h"

namespace velto::notes {

// How violations are narrated: every violation by disconnected element, or only the maximum of each
// controlled element, split by temperature conditions and/or by situation.
VELTO_ENUM(LevelDetail,
           (ALL, "all"),
           (MAX_ONLY, "max_only"),
           (MAX_ONLY_BY_TEMPERATURE, "max_only_by_temperature"),
           (MAX_ONLY_BY_SRS, "max_only_by_srs"),
           (MAX_ONLY_BY_TEMP_AND_SRS, "max_only_by_temp_and_srs"));

// The level a note panel's three flags choose.
constexpr LevelDetail level_detail_from_panel(bool group_by, bool split_by_temperature, bool split_by_srs) {
  if (!group_by) return LevelDetail::ALL;
  if (split_by_temperature && split_by_srs) return LevelDetail::MAX_ONLY_BY_TEMP_AND_SRS;
  if (split_by_temperature) return LevelDetail::MAX_ONLY_BY_TEMPERATURE;
  if (split_by_srs) return LevelDetail::MAX_ONLY_BY_SRS;
  return LevelDetail::MAX_ONLY;
}

// Every level but `all` narrates only the maxima of the controlled elements.
constexpr bool is_max_only_style(LevelDetail level) { return level != LevelDetail::ALL; }
constexpr bool splits_by_temperature(LevelDetail level) {
  return level == LevelDetail::MAX_ONLY_BY_TEMPERATURE || level == LevelDetail::MAX_ONLY_BY_TEMP_AND_SRS;
}
constexpr bool splits_by_srs(LevelDetail level) {
  return level == LevelDetail::MAX_ONLY_BY_SRS || level == LevelDetail::MAX_ONLY_BY_TEMP_AND_SRS;
}

VELTO_ENUM(NoteType,
           (STEADY_STATE, "steady_state"),
           (REACTIVE_POWER_BALANCE, "reactive_power_balance"),
           (SHORT_CIRCUIT, "short_circuit"),
           (SINGLE_SIDED_MODE, "single_sided_mode"),
           (STATIC_STABILITY, "static_stability"));

}  // namespace velto::notes
