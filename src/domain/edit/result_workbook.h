#pragma once
// Result workbooks of a run are finished alike: default style, column widths fitted, the used range
// made a worksheet table.

#include <filesystem>
#include <string>
#include <vector>

namespace velto {

void finish_result_sheets(const std::filesystem::path& path_xl, const std::vector<std::string>& sheets);

}  // namespace velto
