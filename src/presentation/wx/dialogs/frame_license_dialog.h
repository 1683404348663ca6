#pragma once
// Modal dialogs that show one text in a read-only box: the user agreement that must be accepted at
// first start, a read-only view of it, and the error details with the offer to send a report.

#include <wx/dialog.h>

#include <filesystem>
#include <optional>
#include <string>

class wxButton;
class wxPanel;
class wxTextCtrl;

namespace velto::gui {

// The text a dialog shows for a file: its UTF-8 content, or the reason it cannot be shown.
std::string dialog_text_of_file(const std::filesystem::path& file);

class WindowDialog : public wxDialog {
 public:
  static constexpr const char* TITLE = "Окно диалога";
  static inline const wxSize SIZE{500, 400};

  // The file wins when both are given; with neither, a ValueError.
  WindowDialog(wxWindow* parent, const std::optional<std::filesystem::path>& info_file, const std::string& txt_info);

  bool agreed() const { return agreed_; }
  wxTextCtrl* window_text() const { return window_text_; }

 protected:
  WindowDialog(wxWindow* parent, const char* title, const wxSize& size,
               const std::optional<std::filesystem::path>& info_file, const std::string& txt_info);

  // The text box over all spare height, then the buttons, each centred.
  wxButton* add_button(const char* label, bool primary);
  void finish_layout();

  wxPanel* panel_ = nullptr;
  wxTextCtrl* window_text_ = nullptr;
  bool agreed_ = false;

 private:
  wxBoxSizer* sizer_ = nullptr;
};

class LicenseDialog final : public WindowDialog {
 public:
  static constexpr const char* TITLE = "Лицензионное соглашение";
  LicenseDialog(wxWindow* parent, const std::filesystem::path& info_file);
  wxButton* agree_button = nullptr;
  wxButton* disagree_button = nullptr;
};

class UserAgreementViewDialog final : public WindowDialog {
 public:
  static constexpr const char* TITLE = "Пользовательское соглашение";
  static inline const wxSize SIZE{620, 480};
  UserAgreementViewDialog(wxWindow* parent, const std::filesystem::path& info_file);
  wxButton* close_button = nullptr;
};

class ErrorDialog final : public WindowDialog {
 public:
  static constexpr const char* TITLE = "Информация об ошибке";
  static inline const wxSize SIZE{600, 400};
  ErrorDialog(wxWindow* parent, const std::optional<std::filesystem::path>& info_file, const std::string& txt_info);
  wxButton* agree_button = nullptr;     // "Отправить отчет об ошибке"
  wxButton* copy_button = nullptr;      // "Скопировать"
  wxButton* disagree_button = nullptr;  // "Закрыть"
};

// The agreement, modal and without a parent; true only when the user pressed "Я согласен".
bool show_license_dialog(const std::filesystem::path& info_file);
// The agreement to read, modal over the parent.
void show_user_agreement_view(wxWindow* parent, const std::filesystem::path& info_file);
// The error details over the window the user sees, centred on the screen; true when the user chose to
// send the report. Callable from any thread: off the
// GUI thread the caller waits until the user has answered.
bool show_error_dialog(const std::optional<std::filesystem::path>& info_file, const std::string& txt_info);

}  // namespace velto::gui
