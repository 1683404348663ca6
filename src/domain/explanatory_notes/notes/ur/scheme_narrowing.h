#pragma once
// One scheme type's share of the note's stored violations: what its section narrates, and the kinds
// the summing-up sentences judge it by.

#include <string>
#include <vector>

#include "domain/explanatory_notes/notes/ur/note_findings.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {

class DataOverloadUR;

struct NarrowedScheme {
  // The situations of the type that did not converge (empty without them or without the kind).
  manager_info_calculate::ManagerAllInfo not_modeled_info;
  breach_in_rm::ManagerMetaNotModeled not_modeled;
  // The other kinds: only the rows that are violations at the type's level.
  manager_info_calculate::ManagerAllInfo info;
  breach_in_rm::ManagerAllBreathMeta breaches;

  // The kinds with a violation, the regimes that do not exist first.
  std::vector<KeysBreach> violated_kinds() const;
};

// `kinds` are the configured ones; the source must be loaded.
NarrowedScheme narrow_scheme(const DataOverloadUR& data, const std::string& type_srs, const std::vector<KeysBreach>& kinds);

// The findings of every scheme type in the run's work database, without section numbers: for a text
// that sums them up outside the note (the reactive-balance section written alone).
NoteFindings stored_findings();

}  // namespace velto::notes
