/*
 * Prepares the texts and file lists that the module window's menus show, without touching any
 * window. Errors from the file system are absorbed here, so a missing file or folder gives a
 * fallback label or a shorter list rather than an exception.
 */
#include "presentation/wx/wx_mixin/menu_entries.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/text/case.h"
#include "core/text/local_time.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"

namespace velto::gui {

std::string truncate_path(std::string_view path, std::size_t max_len) {
  const std::size_t length = text::utf8_length(path);
  if (length <= max_len) return std::string(path);
  // For 80 characters and a limit of 50, keep is 47 / 2 = 23, so the result has 23 + 3 + 23 = 49.
  // Counting characters instead of bytes avoids splitting Cyrillic letters. The limit has to be at
  // least 3 for a longer text, since the subtraction is unsigned.
  const std::size_t keep = (max_len - 3) / 2;
  return text::utf8_substr(path, 0, keep) + "..." + text::utf8_substr(path, length - keep, keep);
}

std::string autosave_entry_label(const std::filesystem::path& autosave_file) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(autosave_file, error);
  // If the time cannot be read, the current moment stands in for it.
  const auto moment = error ? std::chrono::system_clock::now()
                            : std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                                  std::chrono::file_clock::to_sys(written));
  return "Автосохранение (" + text::format_local_time(moment, "%d.%m.%Y %H:%M") + ")";
}

std::string recent_entry_label(int number, const std::filesystem::path& task_file) {
  return std::to_string(number) + ". " + text::path_text(task_file.filename()) + "\t" +
         truncate_path(text::path_text(task_file.parent_path()));
}

std::vector<std::filesystem::path> list_test_tasks(const std::filesystem::path& folder, std::string_view mark) {
  const std::string wanted = "." + text::to_lower(mark);
  std::vector<std::pair<std::string, std::filesystem::path>> found;
  std::error_code error;
  // A missing folder sets the error at once and the loop does not start.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const std::filesystem::path& file = it->path();
    if (text::to_lower(text::path_text(file.extension())) != wanted) continue;
    // The lower-case name comes first in the pair and so decides the order; the path settles ties.
    found.emplace_back(text::to_lower(text::path_text(file.filename())), file);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::filesystem::path> files;
  for (auto& [key, file] : found) files.push_back(std::move(file));
  return files;
}

}  // namespace velto::gui
