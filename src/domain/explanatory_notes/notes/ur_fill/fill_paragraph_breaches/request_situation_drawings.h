#pragma once
// The note's request for the drawings of the situations it cites, made the same way by every
// narrative: one "Номер СРС" column in text order, source "ПЗ", failures swallowed.

#include <set>
#include <string>
#include <vector>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/situation_drawings.h"

namespace velto::notes {

// Nothing is asked for no code; `ensure` empty: the installed maker, or nothing without one.
void request_situation_drawings(const std::set<std::string>& codes, const Node& data_panel_drawings,
                                const std::vector<std::string>& additional_files,
                                const EnsureSituationDrawings& ensure = {});

}  // namespace velto::notes
