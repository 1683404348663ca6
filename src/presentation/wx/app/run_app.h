#pragma once
// The start-up sequence of the desktop program, on the process's main thread (which becomes the
// GUI thread): worker mode, crash hooks, logging, registries, the application object, the splash,
// the first start, the settings file, the window set, the background checks and the event loop.

namespace velto::gui {

// Returns when the event loop has ended or the user refused the agreement; answers the exit code.
// The process configuration is built before. A pool child never returns from here.
int run_app(int argc, char** argv);

// Starts "CheckBitRastrWin3Thread" and then "CheckUpdatesThread"; posted to the event loop.
void start_background_startup_tasks();

// The splash's display time at start.
inline constexpr int SPLASH_TIMEOUT_MS = 1500;

}  // namespace velto::gui
