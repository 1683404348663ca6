#pragma once
// Where the calculation package keeps its own template files: the "SHABLON" folder of the RastrWin3
// user folder on Windows; elsewhere the template folder of the embedded engine, which it ships in
// the resources folder. The settings' template check looks here.

#include <filesystem>

namespace velto {

std::filesystem::path rastr_template_folder();

}  // namespace velto
