#pragma once
// The two ways the program asks for a newer release: in the background at start and on the user's
// request.

#include "infrastructure/update/update_checker.h"

namespace velto::gui {

// Milliseconds between the end of the background check and the offer.
inline constexpr int UPDATE_DIALOG_DELAY_MS = 2200;

// Body of the start-up thread "CheckUpdatesThread": touches no window, posts the offer to the GUI
// thread unless the release is the one the user skipped.
void check_updates_background(const update::UpdateEndpoints& endpoints = update::UpdateEndpoints::from_settings());
// "Проверить обновления..." of the menus and the about window. GUI thread.
void check_updates_manual(const update::UpdateEndpoints& endpoints = update::UpdateEndpoints::from_settings());

}  // namespace velto::gui
