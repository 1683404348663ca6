#pragma once
// What follows the offer of a newer release: skipping it, choosing how to install it and the two
// installations with their messages. GUI thread.

#include <filesystem>
#include <functional>
#include <optional>

#include "infrastructure/update/update_records.h"

class wxWindow;

namespace velto::gui {

// The offer and what the user chooses in it.
void show_update_dialog(const update::UpdateInfo& info);
bool install_update_new_folder(wxWindow* parent, const update::UpdateInfo& info);
bool install_update_in_place(wxWindow* parent, const update::UpdateInfo& info);

// The folder question of a new-folder install ("Выберите папку для установки", starting at the
// default path); nothing when cancelled. Tests put their own answer in its place; an empty function
// restores the folder dialog.
using InstallFolderChooser = std::function<std::optional<std::filesystem::path>(wxWindow*, const std::filesystem::path&)>;
void set_install_folder_chooser(InstallFolderChooser chooser);

}  // namespace velto::gui
