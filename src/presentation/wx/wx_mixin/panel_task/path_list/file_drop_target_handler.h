#pragma once
// The drop filter of the path lists: existing folders when allowed, existing files whose extension
// the list's wildcard names (every file when it names none); a drop with nothing left is refused.

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

namespace velto::gui {

class FileDropTargetHandler final : public wxFileDropTarget {
 public:
  using Accept = std::function<void(const std::vector<std::string>&)>;

  FileDropTargetHandler(Accept on_paths, bool allow_folders, const std::string& wildcard);

  // The extensions of the wildcard's pattern fields, lower case with their dot; empty: every file.
  static std::vector<std::string> extensions_from_wildcard(const std::string& wildcard);
  // The dropped paths the list takes, in the order given.
  std::vector<std::string> accepted(const std::vector<std::string>& dropped) const;
  const std::vector<std::string>& extensions() const { return extensions_; }

  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

 private:
  Accept on_paths_;
  bool allow_folders_;
  std::vector<std::string> extensions_;
};

}  // namespace velto::gui
