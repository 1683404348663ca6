#pragma once
// The question which RastrWin3 templates receive the program's own fields; the set-up then runs on
// a worker thread of its own and reports in an information box.

#include <wx/dialog.h>

#include <string>
#include <utility>
#include <vector>

class wxCheckBox;

namespace velto::gui {

inline constexpr const char* CONFIGURE_TEMPLATES_TITLE = "Настройка шаблонов RastrWin3";

class ConfigureTemplatesDialog final : public wxDialog {
 public:
  explicit ConfigureTemplatesDialog(wxWindow* parent);

  // The keys of the ticked templates, in the order of the targets.
  std::vector<std::string> chosen_keys() const;
  // "Изменить": refuses an empty choice, else ends the dialog and starts the set-up.
  void on_apply();

  // Target key and its check box.
  std::vector<std::pair<std::string, wxCheckBox*>> boxes;
};

// Shows the dialog modally over `parent` and destroys it.
void show_configure_templates_dialog(wxWindow* parent);

// Starts "ConfigureTemplatesThread" on those keys; its report arrives on the GUI thread.
void start_configure_templates(std::vector<std::string> keys);

}  // namespace velto::gui
