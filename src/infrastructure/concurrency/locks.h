#pragma once
// The process-wide optional lock, shared by every layer (the holder lives in core).

#include "core/concurrency/locks.h"
