#pragma once
// Where the calculation package keeps its own template files: with RastrWin3 over COM the "SHABLON"
// folder of the RastrWin3 user folder; with the embedded engine the templates it ships in the
// resources folder. The settings' template check looks here.

#include <filesystem>

namespace velto {

std::filesystem::path rastr_template_folder();

}  // namespace velto
