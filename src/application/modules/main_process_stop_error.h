#pragma once
// The stop of a run noticed during its end-of-run steps in the main process: the runner logs it,
// copies the logs and ends the run as stopped.

#include "core/error/error.h"

namespace velto {

VELTO_DECLARE_ERROR(MainProcessStopRequestedError, RuntimeError);

}  // namespace velto
