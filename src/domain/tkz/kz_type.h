#pragma once
// Kinds of fault: the Type codes of the calculation package's fault-task table nonsym.

#include "core/enum/enum.h"

namespace velto {

VELTO_CODE_ENUM(KZType, (SHUNT, 0), (ONE_PHASE, 2), (THREE_PHASE, 4));

}  // namespace velto
