/*
 * Keeps the slots in a function-local static, constructed on the first call, so a builder
 * installing itself during static initialisation finds them ready.
 */
#include "domain/explanatory_notes/notes/ur/steady_state_parts.h"

namespace velto::notes {

SteadyStateNoteParts& steady_state_note_parts() {
  static SteadyStateNoteParts parts;
  return parts;
}

}  // namespace velto::notes
