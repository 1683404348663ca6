#pragma once
// Result workbooks of a run are finished alike: default style, column widths fitted, the used range
// made a worksheet table.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs/safe_name.h"

namespace velto {

// Result files and sheets are named from user text through the one safe-name function.
using fs::safe_name_part;

void finish_result_sheets(const std::filesystem::path& path_xl, const std::vector<std::string>& sheets);

}  // namespace velto
