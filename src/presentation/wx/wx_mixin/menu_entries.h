#pragma once
// What the "Файл" submenus of a module window list: recent task files, the autosave entry and the
// test tasks; and the shortening of long folder texts in menu entries.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velto::gui {

// A text of at most `max_len` characters stays whole; a longer one keeps its first and last
// (max_len - 3) / 2 characters around "...".
std::string truncate_path(std::string_view path, std::size_t max_len = 50);

// "Автосохранение (dd.mm.yyyy hh:mm)" from the file's modification time.
std::string autosave_entry_label(const std::filesystem::path& autosave_file);

// "3. name\tfolder" with the folder shortened: entry `number` (from 1) of the recent-task menu.
std::string recent_entry_label(int number, const std::filesystem::path& task_file);

// The files directly in `folder` whose extension, in lower case, is "." + mark, sorted by their names
// in lower case. None when the folder is missing.
std::vector<std::filesystem::path> list_test_tasks(const std::filesystem::path& folder, std::string_view mark);

}  // namespace velto::gui
