#pragma once
// Errors of the workbook package layer.

#include "core/error/error.h"

namespace velto::xlsx {

// The file is not a readable workbook (not a ZIP package, a required part missing, broken XML).
VELTO_DECLARE_ERROR(FormatError, ValueError);
// A part of the file decompresses beyond the reading limits (a ZIP bomb or a workbook too large to load).
VELTO_DECLARE_ERROR(SizeLimitError, FormatError);

}  // namespace velto::xlsx
