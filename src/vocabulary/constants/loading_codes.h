#pragma once
// Codes of the loading (утяжеление) procedure of the calculation package: slots of ut_Param and their
// answers, and the result of one loading step. The enumerators are the codes.

#include "core/enum/enum.h"

namespace velto {

// Slots of ut_Param.
VELTO_CODE_ENUM(UtSettings, (DESCRIPTION_CONTROL, 0), (ADD_CONTROL, 1), (TYPE_UT, 2), (STATUS_UT, 3));

// Loading type (slot TYPE_UT).
VELTO_CODE_ENUM(UtType, (STANDARD, 0), (FAST, 1));

// Loading state (slot STATUS_UT).
VELTO_CODE_ENUM(UtStatus, (NOT_STARTED, 0), (IN_PROGRESS, 1), (COMPLETED, 2));

// Result of one loading step; STEPS_USED_UP ends a loading whose steps ran out short of the limit.
VELTO_CODE_ENUM(StepUpCode, (SUCCESS, 0), (NOT_BALANCED, 1), (COMPLETED, 2), (STEPS_USED_UP, 3));

// The Windows headers define TRUE and FALSE (minwindef.h); a file that includes them may still include this one.
#pragma push_macro("TRUE")
#pragma push_macro("FALSE")
#undef TRUE
#undef FALSE

// Whether controlled values are formed (slot DESCRIPTION_CONTROL); 0 means yes.
VELTO_CODE_ENUM(ControlValues, (TRUE, 0), (FALSE, 1));

// Whether controlled values are added at each iteration (slot ADD_CONTROL); 0 means yes.
VELTO_CODE_ENUM(ControlAdd, (TRUE, 0), (FALSE, 1));

#pragma pop_macro("FALSE")
#pragma pop_macro("TRUE")

}  // namespace velto
