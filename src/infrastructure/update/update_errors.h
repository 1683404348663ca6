#pragma once
// Error kinds of the installation steps: the caller tells a cancellation from a bad archive and from
// a failure of the file system.

#include "core/error/error.h"

namespace velto::update {

VELTO_DECLARE_ERROR(UpdateCancelledError, RuntimeError);
VELTO_DECLARE_ERROR(ArchiveFormatError, ValueError);

}  // namespace velto::update
