#pragma once
// Task files dropped on a module window: the first file with the window's mark as extension is
// opened; without one the user is told which kind was expected.

#include <wx/dnd.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace velto::gui {

class CommonAppFrame;

// The first path whose extension, in lower case and without its dot, is the mark (in lower case).
std::optional<std::filesystem::path> first_task_file(const std::vector<std::filesystem::path>& paths,
                                                     std::string_view mark);

class TaskFileDropTarget final : public wxFileDropTarget {
 public:
  explicit TaskFileDropTarget(CommonAppFrame* frame) : frame_(frame) {}

  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;
  // The drop itself, for a list of paths.
  bool drop(const std::vector<std::filesystem::path>& paths);

 private:
  CommonAppFrame* frame_;
};

}  // namespace velto::gui
