/*
 * Turns a stop request on the calling thread into an exception, and otherwise does nothing.
 */
#include "infrastructure/concurrency/stop_requested.h"

#include "infrastructure/concurrency/new_threading.h"

namespace velto {

void throw_if_stop_requested() {
  if (StoppableThread::check_stopped()) throw StopRequestedError();
}

}  // namespace velto
