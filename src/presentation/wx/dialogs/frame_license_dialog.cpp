/*
 * Shows a text in a modal window and reports whether the user agreed. The shared base builds the
 * read-only text box, then each derived dialog adds its buttons beneath it and finishes the layout
 * last, so that sizing and centring take the buttons into account. Button handlers store the
 * answer in a flag and end the modal loop; the functions at the end read that flag after ShowModal
 * returns. The flag starts as false, so closing a window in some other way counts as no agreement.
 */
#include "presentation/wx/dialogs/frame_license_dialog.h"

#include <wx/display.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>
#include <system_error>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"
#include "presentation/wx/dialogs/shown_window.h"
#include "presentation/wx/on_gui_thread.h"
#include "presentation/wx/splash/splash.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

constexpr int kBorder = 10;

void colour_button(wxButton* button, bool primary) {
  button->SetBackgroundColour(UIHelper::get_color(primary ? "BUTTON_PRIMARY" : "BUTTON_SECONDARY"));
  button->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
}

}  // namespace

// Every expected failure is returned as text in place of the content, so the dialog opens with an
// explanation and callers need no error path of their own.
std::string dialog_text_of_file(const std::filesystem::path& file) {
  const std::string shown = text::path_text(file);
  std::error_code error;
  // The overload with an error code does not throw; a failed check also gives false and is
  // reported as a missing file.
  if (!std::filesystem::exists(file, error)) return "Файл не найден " + shown + ".";
  try {
    std::string bytes = fs::read_file_bytes(file);
    // The bytes are checked before they are returned, since the caller converts them to a wxString
    // as UTF-8.
    if (!text::is_valid_utf8(bytes)) return "Ошибка чтения файла: неверная кодировка " + shown + ".";
    return bytes;
  } catch (const std::exception& e) {
    return "Ошибка при чтении файла " + shown + ": " + e.what();
  }
}

WindowDialog::WindowDialog(wxWindow* parent, const std::optional<std::filesystem::path>& info_file,
                           const std::string& txt_info)
    : WindowDialog(parent, TITLE, SIZE, info_file, txt_info) {
  // This form has no buttons to add, so the layout can be finished at once.
  finish_layout();
}

WindowDialog::WindowDialog(wxWindow* parent, const char* title, const wxSize& size,
                           const std::optional<std::filesystem::path>& info_file, const std::string& txt_info) {
  // The check comes before Create, so no window exists yet when the error is thrown. A given path
  // passes even if its file is missing, because the reason then becomes the text.
  if (!info_file && txt_info.empty())
    throw ValueError("Не указан ни info_file, ни txt_info для отображения в диалоге.");
  Create(parent, wxID_ANY, to_wx(title), wxDefaultPosition, size,
         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX);
  Centre();
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));

  panel_ = new wxPanel(this);
  UIHelper::apply_dark_theme(panel_);
  window_text_ = new wxTextCtrl(panel_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxVSCROLL);
  window_text_->SetName("window_text");
  UIHelper::apply_dark_theme(window_text_);
  window_text_->SetValue(to_wx(info_file ? dialog_text_of_file(*info_file) : txt_info));
  // This menu takes the place of the control's own and offers copying alone. Copy() takes the
  // selected part of the text. The menu can live on the stack because PopupMenu returns after it
  // is dismissed.
  window_text_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(wxID_COPY, to_wx("Копировать"));
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { window_text_->Copy(); }, wxID_COPY);
    window_text_->PopupMenu(&menu);
  });

  sizer_ = new wxBoxSizer(wxVERTICAL);
  sizer_->Add(window_text_, 1, wxEXPAND | wxALL, kBorder);
  panel_->SetSizer(sizer_);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(panel_, 1, wxEXPAND);
  SetSizer(outer);
}

// Must be called before finish_layout, so that Layout() sees the button. Buttons appear below the
// text in the order of the calls. A bottom border is enough, since the text box's own border
// leaves the gap above the first button.
wxButton* WindowDialog::add_button(const char* label, bool primary) {
  auto* button = new wxButton(panel_, wxID_ANY, to_wx(label));
  colour_button(button, primary);
  sizer_->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, kBorder);
  return button;
}

// Under a window manager the dialog learns its real size only after it is mapped: it is centred
// on the screen (or its parent) once it is shown with that size.
void WindowDialog::finish_layout() {
  Layout();
  // The flag lives on the heap because both handlers outlive this function and must see the same
  // value.
  auto centre_pending = std::make_shared<bool>(false);
  // Half of the difference in size goes on each side: over a parent at x = 100 that is 1000 wide,
  // a dialog 500 wide moves to 100 + (1000 - 500) / 2 = 350. Without a parent, the client area of
  // the dialog's display is used, which leaves out the taskbar.
  const auto centre = [this] {
    const wxRect area = GetParent() != nullptr ? GetParent()->GetScreenRect() : wxDisplay(this).GetClientArea();
    const wxSize size = GetSize();
    Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
  };
  Bind(wxEVT_SHOW, [this, centre, centre_pending](wxShowEvent& event) {
    event.Skip();
    // The event also comes when the dialog is hidden, and then nothing is to be centred.
    if (!event.IsShown()) return;
    *centre_pending = true;
    CallAfter(centre);
  });
  Bind(wxEVT_SIZE, [this, centre, centre_pending](wxSizeEvent& event) {
    event.Skip();
    // The flag allows one more centring per showing, so later resizing by the user does not move
    // the dialog. A width below the minimum or below 100 is taken as not yet the real size and
    // leaves the flag set for the next event.
    if (!*centre_pending || event.GetSize().x < GetMinSize().x || event.GetSize().x < 100) return;
    *centre_pending = false;
    CallAfter(centre);
  });
}

// The title is this class's own, while the size is the base's 500 by 400.
LicenseDialog::LicenseDialog(wxWindow* parent, const std::filesystem::path& info_file)
    : WindowDialog(parent, TITLE, SIZE, info_file, {}) {
  SetName("LicenseDialog");
  agree_button = add_button("Я согласен", true);
  disagree_button = add_button("Не согласен", false);
  agree_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    agreed_ = true;
    EndModal(wxID_OK);
  });
  disagree_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    agreed_ = false;
    // The notice is modal over the agreement, so the dialog ends after the user has dismissed it.
    wxMessageBox(to_wx("Вы не согласились с условиями лицензии."), to_wx("Отказ"), wxOK | wxICON_WARNING, this);
    EndModal(wxID_CANCEL);
  });
  finish_layout();
}

UserAgreementViewDialog::UserAgreementViewDialog(wxWindow* parent, const std::filesystem::path& info_file)
    : WindowDialog(parent, TITLE, SIZE, info_file, {}) {
  SetName("UserAgreementViewDialog");
  close_button = add_button("Закрыть", false);
  // The agreed flag stays false here; this view asks for no decision.
  close_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); });
  finish_layout();
}

ErrorDialog::ErrorDialog(wxWindow* parent, const std::optional<std::filesystem::path>& info_file,
                         const std::string& txt_info)
    : WindowDialog(parent, TITLE, SIZE, info_file, txt_info) {
  SetName("ErrorDialog");
  agree_button = add_button("Отправить отчет об ошибке", true);
  copy_button = add_button("Скопировать", false);
  disagree_button = add_button("Закрыть", false);
  // The dialog closes once the click handler has returned.
  const auto close_with = [this](bool send) {
    CallAfter([this, send] {
      agreed_ = send;
      // Two quick clicks can queue two of these calls. The second finds the dialog no longer modal
      // and must not call EndModal again.
      if (IsModal()) EndModal(send ? wxID_OK : wxID_CANCEL);
    });
  };
  agree_button->Bind(wxEVT_BUTTON, [close_with](wxCommandEvent&) { close_with(true); });
  disagree_button->Bind(wxEVT_BUTTON, [close_with](wxCommandEvent&) { close_with(false); });
  copy_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Opening fails while another program holds the clipboard; the click then copies nothing.
    if (wxTheClipboard->Open()) {
      // The clipboard takes ownership of the data object, so it must not be deleted here. Unlike
      // the context menu, this copies the whole text whatever is selected.
      wxTheClipboard->SetData(new wxTextDataObject(window_text_->GetValue()));
      wxTheClipboard->Close();
    }
  });
  finish_layout();
}

bool show_license_dialog(const std::filesystem::path& info_file) {
  close_splash();
  LicenseDialog dialog(nullptr, info_file);
  dialog.ShowModal();
  // The answer comes from the flag and not from the modal result, and it is read while the dialog
  // still exists on the stack.
  return dialog.agreed();
}

void show_user_agreement_view(wxWindow* parent, const std::filesystem::path& info_file) {
  UserAgreementViewDialog dialog(parent, info_file);
  dialog.ShowModal();
}

bool show_error_dialog(const std::optional<std::filesystem::path>& info_file, const std::string& txt_info) {
  return on_gui_thread(
      [info_file, txt_info] {
        // The splash is closed before the parent is looked up, so the search sees the windows as
        // they stand afterwards.
        close_splash();
        ErrorDialog dialog(shown_top_window(), info_file, txt_info);
        dialog.CentreOnScreen();
        dialog.ShowModal();
        return dialog.agreed();
      },
      false);
}

}  // namespace velto::gui
