#pragma once
// Regime codes: each names a regime-balance condition with its kind of design temperature. Models carry
// the code as a whole number ("Код РБУ"); the model-file names derive it from their parts.

#include "core/enum/enum.h"

namespace velto {

VELTO_CODE_ENUM(CodeRBU,
                (NOT_DEFINED, 0),
                (WINTER_MAXIMUM_LOAD_COLD, 1),
                (WINTER_MINIMUM_LOAD_COLD, 2),
                (WINTER_MAXIMUM_LOAD_MU, 3),
                (WINTER_MINIMUM_LOAD_MU, 4),
                (SUMMER_MAXIMUM_LOAD_EXTREME, 5),
                (SUMMER_MAXIMUM_LOAD_MEDIUM, 6),
                (SUMMER_MINIMUM_LOAD_MEDIUM, 7),
                (FLOOD_MAXIMUM_LOAD, 8),
                (FLOOD_MINIMUM_LOAD, 9));

}  // namespace velto
