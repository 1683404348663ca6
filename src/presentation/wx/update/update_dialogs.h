#pragma once
// The two questions of an update: the offer of a newer release and the choice of how to install it.

#include <wx/dialog.h>

#include <optional>
#include <string>

#include "infrastructure/update/update_records.h"

class wxRadioButton;

namespace velto::gui {

// "Доступно обновление": answers "install", "later" or "skip" through its button ids.
class UpdateAvailableDialog final : public wxDialog {
 public:
  static constexpr int ID_INSTALL = wxID_HIGHEST + 301;
  static constexpr int ID_LATER = wxID_HIGHEST + 302;
  static constexpr int ID_SKIP = wxID_HIGHEST + 303;

  UpdateAvailableDialog(wxWindow* parent, const update::UpdateInfo& info);
  // The answer of a modal result; nothing for the close box.
  static std::optional<std::string> answer_of(int result);
};

// "Выбор метода установки": answers "new_folder" or "in_place", nothing when cancelled.
class UpdateMethodDialog final : public wxDialog {
 public:
  explicit UpdateMethodDialog(wxWindow* parent);
  std::string method() const;

  wxRadioButton* new_folder = nullptr;
  wxRadioButton* in_place = nullptr;
};

std::optional<std::string> show_update_available_dialog(wxWindow* parent, const update::UpdateInfo& info);
std::optional<std::string> show_update_method_dialog(wxWindow* parent);

}  // namespace velto::gui
