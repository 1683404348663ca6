#pragma once
// The help and support commands of a module window: the user's guide or the documentation page, the
// help folder, the RastrWin3 macro folder and the task mailed to support. GUI thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace velto::gui {

// The user's guide of the help folder in the system's viewer; without one the module's documentation
// page in the default browser. Where neither opens the user is told the file or address.
void open_manual(std::string_view mark);
// A page of the documentation in the default browser; without one the user is told the address.
void open_docs_page(const std::string& address);
// The help folder in the file manager, or why it cannot be opened.
void open_help_folder();
// The folder "macro" of the RastrWin3 user folder in the file manager, or why it cannot be opened.
void open_rastrwin3_macro();
// An unsent message to support with the saved task file; without one the user is told to save first.
void send_task_to_developer(const std::filesystem::path& task_file);

}  // namespace velto::gui
