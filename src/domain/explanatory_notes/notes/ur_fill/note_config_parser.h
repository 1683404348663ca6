#pragma once
// Checks the raw record of the steady-state note and turns it into its configuration.

#include "domain/explanatory_notes/notes/ur_fill/note_configuration.h"

namespace velto::notes {

class SteadyStateNoteConfig;

class NoteConfigParser {
 public:
  // ValueError on the first invalid field: section title, scheme types, violation kinds, detail level.
  NoteConfiguration parse(const SteadyStateNoteConfig& config) const;
};

}  // namespace velto::notes
