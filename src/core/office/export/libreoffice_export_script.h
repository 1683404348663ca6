#pragma once
// The UNO export script (libreoffice_export.py beside this header), compiled into the library so that an
// installed program carries it; each conversion writes it into its own work folder.

#include <string_view>

namespace velto::detail {

std::string_view libreoffice_export_script();

}  // namespace velto::detail
