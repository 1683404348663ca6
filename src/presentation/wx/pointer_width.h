#pragma once
// The pointer width of the running program as the platform names it, shown in titles.

#include <string_view>

namespace velto::gui {

inline constexpr std::string_view pointer_width_name() { return sizeof(void*) == 8 ? "64bit" : "32bit"; }

}  // namespace velto::gui
