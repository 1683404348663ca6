#pragma once
// The two ways the program asks for a newer release: in the background at start and on the user's
// request. The update service and its dialogs plug in here.

namespace velto::gui {

// Body of the start-up thread "CheckUpdatesThread".
void check_updates_background();
// "Проверить обновления..." of the menus and the about window. GUI thread.
void check_updates_manual();

}  // namespace velto::gui
