#pragma once
// The window shown after a successful run: the end text, the run folder with a button that opens it,
// and the run's final messages under "Ошибка", "Предупреждение" and "Информация" (in that order, each
// in its theme colour; other categories are not shown). Drawn in the user's theme.

#include <wx/dialog.h>

#include <filesystem>
#include <optional>
#include <string>

#include "infrastructure/ui/calc_finished_info.h"

namespace velto::gui {

class CalcCompletionDialog final : public wxDialog {
 public:
  CalcCompletionDialog(wxWindow* parent, const std::string& message, std::optional<std::filesystem::path> results_dir,
                       const std::optional<CalcMessagesByCategory>& calc_messages_by_category, bool stopped = false);

 private:
  void on_ok(wxCommandEvent& event);
  void on_open_folder(wxCommandEvent& event);

  std::optional<std::filesystem::path> results_dir_;
};

}  // namespace velto::gui
