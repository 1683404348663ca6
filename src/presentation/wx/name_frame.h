#pragma once
// The keys of the top-level windows and the names the windows share with their buttons.

#include <string_view>

#include "core/enum/enum.h"

namespace velto::gui {

// Window keys in declaration order: the five module windows (their marks), then the settings, main
// and about windows.
VELTO_ENUM(NameFrame,
           (EDIT, "edit"),
           (CALC, "calc"),
           (STATIC, "static"),
           (TKZ, "tkz"),
           (OTHER, "other"),
           (SETTINGS, "set_frame"),
           (MAIN, "main_frame"),
           (ABOUT, "about_program_frame"));

// The settings window's title and the main window's settings button.
inline constexpr std::string_view NAME_FRAME_SETTINGS = "Настройки";
// The about window's name and the main window's about button.
inline constexpr std::string_view NAME_ABOUT_PROGRAM = "О программе";
// The default border in pixels around widgets in sizers.
inline constexpr int BORDER_SIZER_DEFAULT = 2;

}  // namespace velto::gui
