#pragma once
// One load–change–save of a result workbook under the process-wide lock, the workbook created when
// it does not exist yet.

#include <filesystem>
#include <functional>

#include "core/xlsx/workbook.h"

namespace velto::save_i_detail {

void edit_or_create(const std::filesystem::path& path, const std::function<void(xlsx::Workbook&)>& change);
// The sheet emptied when present (at its place), else added at the end.
xlsx::Worksheet& fresh_sheet(xlsx::Workbook& workbook, const std::string& name);

}  // namespace velto::save_i_detail
