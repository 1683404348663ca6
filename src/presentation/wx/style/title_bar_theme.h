#pragma once
// The immersive dark mode of the system title bar (Windows only).

#include <optional>

namespace velto::gui {

// On Windows sets the dark-mode attribute of the native window and answers whether that worked;
// elsewhere answers nothing.
std::optional<bool> apply_title_bar_theme(void* native_handle, bool dark);

}  // namespace velto::gui
