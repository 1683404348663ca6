#pragma once
// Result workbooks of a run are finished alike: default style, column widths fitted, the used range
// made a worksheet table.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// A name from user text made safe as one file-name component or sheet name: path separators, ".."
// and the characters a sheet name may not hold become "_".
std::string safe_name_part(std::string_view text);

void finish_result_sheets(const std::filesystem::path& path_xl, const std::vector<std::string>& sheets);

}  // namespace velto
