/*
 * Turns a wx file drop into a task load: OnDropFiles converts the names to paths, drop picks one
 * with first_task_file, and the frame loads it afterwards from its event loop.
 */
#include "presentation/wx/frames/task_file_drop_target.h"

#include "core/text/case.h"
#include "core/text/path_text.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

std::optional<std::filesystem::path> first_task_file(const std::vector<std::filesystem::path>& paths,
                                                     std::string_view mark) {
  const std::string wanted = text::to_lower(mark);
  for (const std::filesystem::path& path : paths) {
    std::string extension = text::path_text(path.extension());
    // extension() keeps the dot: ".EDIT" becomes "EDIT" and then equals the mark "edit". A name
    // without an extension gives an empty text, which is skipped.
    if (!extension.empty()) extension.erase(0, 1);
    if (!extension.empty() && text::to_lower(extension) == wanted) return path;
  }
  return std::nullopt;
}

bool TaskFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
  std::vector<std::filesystem::path> paths;
  for (const wxString& name : filenames) paths.push_back(text::to_path(from_wx(name)));
  return drop(paths);
}

bool TaskFileDropTarget::drop(const std::vector<std::filesystem::path>& paths) {
  if (paths.empty()) return false;
  if (const auto task_file = first_task_file(paths, frame_->mark)) {
    CommonAppFrame* frame = frame_;
    const std::filesystem::path file = *task_file;
    // The load runs after this handler has returned, so the lambda holds copies of the frame
    // pointer and the path.
    frame->CallAfter([frame, file] { frame->do_task_load(file); });
    return true;
  }
  Dialogs::dialog_ok("Неподходящий файл", "Ожидается файл с расширением ." + frame_->mark + "\nПолучен: " +
                                              text::path_text(paths.front().filename()));
  return false;
}

}  // namespace velto::gui
