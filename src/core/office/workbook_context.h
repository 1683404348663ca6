#pragma once
// A workbook file opened for a change by the spreadsheet library: loaded, handed to the change and saved
// back to the same path (through a temporary file and a rename). A change that fails leaves the file as
// it was, so a half-made change is never written. No lock is taken.

#include <filesystem>
#include <functional>

#include "core/xlsx/workbook.h"

namespace velto {

// Errors of loading, of `change` and of saving reach the caller.
void workbook_context(const std::filesystem::path& workbook_path, const std::function<void(xlsx::Workbook&)>& change);

}  // namespace velto
