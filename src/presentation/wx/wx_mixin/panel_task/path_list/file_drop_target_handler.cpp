/*
 * Turns a file dialog wildcard into a list of extensions once, in the constructor, and filters
 * each drop against it. A drop goes from wxWidgets through OnDropFiles to accepted, and what
 * remains goes to the callback in one call. An empty extension list means that no file is refused
 * for its extension.
 */
#include "presentation/wx/wx_mixin/panel_task/path_list/file_drop_target_handler.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

FileDropTargetHandler::FileDropTargetHandler(Accept on_paths, bool allow_folders, const std::string& wildcard)
    : on_paths_(std::move(on_paths)), allow_folders_(allow_folders), extensions_(extensions_from_wildcard(wildcard)) {}

// Fields alternate between label and patterns, so only the odd ones are read. "Docs|*.docx;*.DOC"
// gives ".docx" and ".doc".
std::vector<std::string> FileDropTargetHandler::extensions_from_wildcard(const std::string& wildcard) {
  std::vector<std::string> extensions;
  const std::vector<std::string> fields = text::split(wildcard, "|");
  for (std::size_t i = 1; i < fields.size(); i += 2) {
    const std::string patterns = text::replace(fields[i], "*", "");
    for (const std::string& piece : text::split(patterns, ";")) {
      std::string extension = text::to_lower(text::strip(piece));
      if (extension.empty()) continue;
      // "*.*" without its stars is ".", which stands for every file: the list is emptied and the
      // check after the inner loop ends the search, whatever later fields name.
      if (extension == ".") {
        extensions.clear();
        break;
      }
      if (extension.front() != '.') extension.insert(extension.begin(), '.');
      if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
        extensions.push_back(extension);
    }
    if (extensions.empty()) break;
  }
  return extensions;
}

std::vector<std::string> FileDropTargetHandler::accepted(const std::vector<std::string>& dropped) const {
  std::vector<std::string> taken;
  for (const std::string& path_text : dropped) {
    const std::filesystem::path path = text::to_path(path_text);
    std::error_code error;
    // The overloads with an error code do not throw, so a path that cannot be examined is left out
    // instead of ending the drop.
    if (std::filesystem::is_directory(path, error)) {
      if (allow_folders_) taken.push_back(path_text);
      continue;
    }
    if (!std::filesystem::is_regular_file(path, error)) continue;
    const std::string extension = text::to_lower(text::path_text(path.extension()));
    if (extensions_.empty() || std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end())
      taken.push_back(path_text);
  }
  return taken;
}

bool FileDropTargetHandler::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
  if (filenames.empty()) return false;
  std::vector<std::string> dropped;
  for (const wxString& name : filenames) dropped.push_back(from_wx(name));
  const std::vector<std::string> taken = accepted(dropped);
  // Returning false refuses the drop, and the callback is not run.
  if (taken.empty()) return false;
  if (on_paths_) on_paths_(taken);
  return true;
}

}  // namespace velto::gui
