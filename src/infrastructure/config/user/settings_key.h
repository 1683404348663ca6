#pragma once
// The sections of the user settings, by their keys in settings.yaml and in task files.

#include <array>
#include <string_view>

#include "core/enum/enum.h"

namespace velto {

VELTO_ENUM(SettingsKey,
           (COMMON, "common"),
           (CALC, "calc"),
           (TKZ, "tkz"),
           (GENERAL, "general"),
           (UI_COLOR, "ui_color"),
           (UI_SIDEBAR, "ui_sidebar"),
           (RECENT_TASKS, "recent_tasks"),
           (UPDATE, "update"),
           (NETWORK, "network"));

// The sections a task file does not carry.
inline constexpr std::array<SettingsKey, 1> EXCLUDE_FROM_TASK_FILE{SettingsKey::RECENT_TASKS};
// The sections of a task file's settings a run takes over: all it carries but the theme.
inline constexpr std::array<SettingsKey, 7> TASK_SETTINGS_SECTIONS{SettingsKey::COMMON,  SettingsKey::CALC,
                                                                   SettingsKey::TKZ,     SettingsKey::GENERAL,
                                                                   SettingsKey::UI_SIDEBAR, SettingsKey::UPDATE,
                                                                   SettingsKey::NETWORK};

}  // namespace velto
