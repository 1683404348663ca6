#pragma once
// LibreOffice headless for the conversion tests: several files in one run, with a private profile folder.

#include <filesystem>
#include <string>
#include <vector>

namespace velto::xlsx::test {

// Whether soffice is on the search path.
bool soffice_available();
// Makes `profile_dir` a profile in which LibreOffice recalculates the formulas of an .xlsx on loading
// (`recalculate`) or shows the values stored for them.
void write_recalculation_profile(const std::filesystem::path& profile_dir, bool recalculate);
// Converts the files with "--convert-to <filter>" into `out_dir`; false when soffice fails or times out.
bool soffice_convert(const std::string& filter, const std::vector<std::filesystem::path>& files,
                     const std::filesystem::path& out_dir, const std::filesystem::path& profile_dir);

}  // namespace velto::xlsx::test
