#pragma once
// A stop of the run's thread met between the items of a long step (the figures of a document, the
// options at the end of a run): the step ends there and the runner turns it into a stopped run.

#include "core/error/velto_error.h"

namespace velto {

VELTO_DECLARE_USER_ERROR(StopRequestedError, VeltoError, "Выполнение прервано пользователем.");

// Raises StopRequestedError when the calling thread was asked to stop.
void throw_if_stop_requested();

}  // namespace velto
