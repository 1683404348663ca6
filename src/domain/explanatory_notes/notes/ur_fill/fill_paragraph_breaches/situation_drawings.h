#pragma once
// The request the note makes for the figures of the situations it cites: the check and re-creation
// of missing drawings lives with the drawings, which install it here; without one, nothing is made.

#include <functional>
#include <string>
#include <vector>

#include "core/table/data_table.h"
#include "domain/explanatory_notes/core/content_tree.h"

namespace velto::notes {

struct SituationDrawingsRequest {
  DataTable rows;                             // one column "Номер СРС"
  Node data_panel_drawings;                   // the drawings panel values, or null
  std::vector<std::string> additional_files;  // empty for none
  bool create_reports = false;
  std::string source;  // written into "Источник" of the new rows
};

// Makes the missing drawings; may throw, the caller swallows it.
using EnsureSituationDrawings = std::function<void(const SituationDrawingsRequest&)>;

// The process-wide maker, installed at start by the drawings; empty until then.
void install_situation_drawings(EnsureSituationDrawings ensure);
EnsureSituationDrawings installed_situation_drawings();

}  // namespace velto::notes
