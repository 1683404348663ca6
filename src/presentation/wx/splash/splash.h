#pragma once
// The start picture: a splash window centred on the screen that closes by itself after its time, or
// earlier through close_splash() (every dialog calls it first, so that nothing hides behind the
// picture). Both belong to the GUI thread.

#include <filesystem>

class wxSplashScreen;
class wxWindow;

namespace velto::gui {

// Shows the PNG picture for `timeout_ms` and records it as the current splash. Nothing is shown, and
// null answered, when the file is missing or is no readable PNG picture.
wxSplashScreen* show_splash(const std::filesystem::path& pic_path, int timeout_ms = 3000, wxWindow* parent = nullptr);

// Hides the current splash, schedules its destruction for the next idle moment and clears the
// record. Nothing happens when no splash is up (never shown, closed already, or gone by itself).
void close_splash();

// The splash currently up, or null.
wxSplashScreen* current_splash();

}  // namespace velto::gui
