#pragma once
// The keys every panel carries. The first four are stored in each panel of a task file; the last four
// name the move, duplicate and delete buttons of a panel card and never reach a file.

#include "core/enum/enum.h"

namespace velto {

VELTO_KEY_ENUM(KeysTaskPanel, DISABLE_PANEL, SELECTION_PANEL, EXPLANATION_PANEL, VISIBILITY_PANEL, UP_PANEL,
               DOWN_PANEL, DUPLICATE_PANEL, DELETE_PANEL);

}  // namespace velto
