#pragma once
// What follows the offer of a newer release: skipping it, choosing how to install it and the two
// installations with their messages. GUI thread.

#include "infrastructure/update/update_records.h"

class wxWindow;

namespace velto::gui {

// The offer and what the user chooses in it.
void show_update_dialog(const update::UpdateInfo& info);
bool install_update_new_folder(wxWindow* parent, const update::UpdateInfo& info);
bool install_update_in_place(wxWindow* parent, const update::UpdateInfo& info);

}  // namespace velto::gui
