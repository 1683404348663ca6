#pragma once
// Error kinds of the update: the caller tells a cancellation from a bad archive, from a release record
// that cannot be trusted and from a failure of the file system.

#include "core/error/error.h"

namespace velto::update {

VELTO_DECLARE_ERROR(UpdateCancelledError, RuntimeError);
VELTO_DECLARE_ERROR(ArchiveFormatError, ValueError);
VELTO_DECLARE_ERROR(ReleaseRecordError, ValueError);

}  // namespace velto::update
