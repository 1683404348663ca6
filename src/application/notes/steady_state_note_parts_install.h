#pragma once
// Fills the slots of the steady-state note with the builders of this program: the maximum-only
// narrative, the tables of allowed values and equipment requirements, the balance sections, and the
// making of the drawings a note cites.

namespace velto {

void install_steady_state_note_parts();

}  // namespace velto
