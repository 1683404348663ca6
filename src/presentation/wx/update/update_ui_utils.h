#pragma once
// Small window and folder helpers of the update dialogs.

#include <filesystem>
#include <string>

class wxWindow;

namespace velto::gui {

// Destroys the window unless it is absent or already on its way out.
void safe_destroy(wxWindow* window);
// The top window of the program, or null.
wxWindow* update_parent_window();
// A modal message box over the top window; answers the button id.
int update_message(const std::string& text, const std::string& caption, long style);
// The parent of the installation folder when it exists, else the installation folder.
std::filesystem::path get_default_update_target_dir();
// The release's default folder name: the archive name without its extension and a final
// "_from_dd_mm_yyyy"; "Velto_update" when the address names no file.
std::string get_archive_folder_name(const std::string& archive_url);
// Opens the folder with the system's default handler.
void open_folder(const std::filesystem::path& folder);

}  // namespace velto::gui
