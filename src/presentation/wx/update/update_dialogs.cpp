/*
 * Asks the two questions of an update in modal dialogs and turns the answers into short strings. A
 * button closes its dialog with an id, which ShowModal returns to the show function; that function
 * works out the answer and then gives the dialog to safe_destroy. The offer is answered by the id
 * itself, while the method question keeps its choice in radio buttons and uses the id just to tell
 * going on from cancelling.
 */
#include "presentation/wx/update/update_dialogs.h"

#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "application/update/update_service.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/update/update_downloader.h"
#include "presentation/wx/help/panel_docs_urls.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/update/update_ui_utils.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// The coloured band at the top of both dialogs.
wxPanel* header_band(wxWindow* parent, const std::string& text) {
  // Nothing made with new here is deleted by hand: child windows belong to their parent, and a
  // sizer to the window it is set on.
  auto* band = new wxPanel(parent);
  band->SetBackgroundColour(UIHelper::get_color("BUTTON_PRIMARY"));
  auto* label = new wxStaticText(band, wxID_ANY, to_wx(text));
  label->SetFont(UIFonts::body_heading());
  label->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(label, 0, wxALL, UISpacing::XL);
  band->SetSizer(sizer);
  return band;
}

// The id given to EndModal becomes the return value of ShowModal. The window name is separate from
// the visible label, so the button named "install" keeps that name even when it reads "Скачать".
ThemedButton* answer_button(wxDialog* dialog, const std::string& label, const char* name, int id, bool primary) {
  ThemedButton* button = UIHelper::create_styled_button(dialog, to_wx(label), wxDefaultSize, primary);
  button->SetName(name);
  button->Bind(wxEVT_BUTTON, [dialog, id](wxCommandEvent&) { dialog->EndModal(id); });
  return button;
}

wxStaticText* note(wxWindow* parent, const std::string& text) {
  auto* label = UIHelper::create_styled_static_text(parent, to_wx(text), UIFonts::small(), false);
  // Wrap breaks the text already in the label at 450 pixels, so it has to follow the creation of
  // the label; it keeps a long note from asking for more width.
  label->Wrap(450);
  return label;
}

}  // namespace

// Builds the window from top to bottom: the band, the release facts with the link, then the
// buttons. The content panel has proportion 1, so it takes the extra height when the user enlarges
// the window.
UpdateAvailableDialog::UpdateAvailableDialog(wxWindow* parent, const update::UpdateInfo& info)
    : wxDialog(parent, wxID_ANY, to_wx("Доступно обновление"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "UpdateAvailableDialog") {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(header_band(this, "Доступна новая версия " + info.version), 0, wxEXPAND);

  wxPanel* content = UIHelper::create_styled_panel(this, false);
  auto* lines = new wxBoxSizer(wxVERTICAL);
  // The facts are plain text lines built once; the size goes through format_size, while the
  // release date is shown as it came in the record.
  for (const std::string& line : {"Текущая версия: " + APP.version, "Новая версия: " + info.version,
                                  "Дата релиза: " + info.release_date,
                                  "Размер: " + update::UpdateDownloader::format_size(info.archive_size_bytes)}) {
    lines->Add(UIHelper::create_styled_static_text(content, to_wx(line), UIFonts::body()), 0, wxBOTTOM, UISpacing::SM);
  }
  lines->Add(UIHelper::create_styled_static_text(content, to_wx("Список изменений доступен по ссылке:"), UIFonts::body()),
             0, wxTOP, UISpacing::LG);
  auto* link = new wxGenericHyperlinkCtrl(content, wxID_ANY, to_wx("Открыть историю изменений"),
                                          to_wx(std::string(DOCS_BASE) + "/CHANGELOG/"));
  // Both link states get the same colour, so the link looks the same after it has been opened.
  link->SetNormalColour(UIHelper::get_color("TEXT_PRIMARY"));
  link->SetVisitedColour(UIHelper::get_color("TEXT_PRIMARY"));
  lines->Add(link, 0, wxTOP, UISpacing::SM);
  content->SetSizer(lines);
  column->Add(content, 1, wxEXPAND | wxALL, UISpacing::XL);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // The spacer takes up the free width and pushes the buttons to the right edge.
  buttons->AddStretchSpacer();
  // A release without an archive hash is only a link to its download page.
  const char* install_label = update::UpdateService::installable(info) ? "Установить" : "Скачать";
  // The id is ID_INSTALL under either label, so "Скачать" is also answered as "install";
  // show_update_dialog tests installable again and picks the browser or the installation.
  buttons->Add(answer_button(this, install_label, "install", ID_INSTALL, true), 0, wxRIGHT, UISpacing::LG);
  buttons->Add(answer_button(this, "Напомнить позже", "later", ID_LATER, false), 0, wxRIGHT, UISpacing::LG);
  buttons->Add(answer_button(this, "Пропустить", "skip", ID_SKIP, false));
  column->Add(buttons, 0, wxEXPAND | wxALL, UISpacing::XL);

  // The fitted size becomes the minimum size: the window can be resized, and this lets it grow
  // without shrinking until the buttons are cut off. The fit has to come first, since GetSize
  // reads its result.
  SetSizerAndFit(column);
  SetMinSize(GetSize());
  // Centring comes after the fit because it depends on the final size; without a parent the screen
  // is the reference.
  if (parent != nullptr)
    CentreOnParent();
  else
    CentreOnScreen();
}

// The three ids lie above wxID_HIGHEST, clear of the stock ids. The close box ends the dialog with
// wxID_CANCEL, which matches none of them and gives an empty answer.
std::optional<std::string> UpdateAvailableDialog::answer_of(int result) {
  if (result == ID_INSTALL) return "install";
  if (result == ID_LATER) return "later";
  if (result == ID_SKIP) return "skip";
  return std::nullopt;
}

// Unlike the offer, this window has a set size of 500 by 350 and no resize border, so longer texts
// have to fit into that space.
UpdateMethodDialog::UpdateMethodDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, to_wx("Выбор метода установки"), wxDefaultPosition, wxSize(500, 350),
               wxDEFAULT_DIALOG_STYLE, "UpdateMethodDialog") {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(header_band(this, "Выберите способ установки"), 0, wxEXPAND);

  wxPanel* content = UIHelper::create_styled_panel(this, false);
  auto* choices = new wxBoxSizer(wxVERTICAL);
  // wxRB_GROUP opens a new radio group. The second button is created without it and joins the same
  // group, so selecting one clears the other.
  new_folder = new wxRadioButton(content, wxID_ANY, to_wx("Установить в новую папку"), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP, wxDefaultValidator, "new_folder");
  // Preselected, so pressing "Продолжить" straight away chooses the new folder and leaves the
  // current installation alone.
  new_folder->SetValue(true);
  UIHelper::apply_dark_theme(new_folder);
  choices->Add(new_folder, 0, wxBOTTOM, UISpacing::SM);
  choices->Add(note(content, "Безопасный вариант. Текущая установка останется без изменений.\n"
                             "Настройки будут скопированы в папку новой версии."),
               0, wxLEFT | wxBOTTOM, UISpacing::XL);
  in_place = new wxRadioButton(content, wxID_ANY, to_wx("Обновить на месте"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "in_place");
  UIHelper::apply_dark_theme(in_place);
  choices->Add(in_place, 0, wxBOTTOM, UISpacing::SM);
  choices->Add(note(content, "Обновление текущей установки. Программа будет перезапущена.\n"
                             "Перед обновлением создается резервная копия настроек."),
               0, wxLEFT, UISpacing::XL);
  content->SetSizer(choices);
  column->Add(content, 1, wxEXPAND | wxALL, UISpacing::XL);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(answer_button(this, "Продолжить", "continue", wxID_OK, true), 0, wxRIGHT, UISpacing::LG);
  // Escape and the close box also end with wxID_CANCEL, so the three ways out look the same to the
  // caller.
  buttons->Add(answer_button(this, "Отмена", "cancel", wxID_CANCEL, false));
  column->Add(buttons, 0, wxEXPAND | wxALL, UISpacing::XL);
  // SetSizer alone does not resize the window; Layout then places the children within the size
  // given above.
  SetSizer(column);
  Layout();
  Centre();
}

// Reports the state of the buttons even after a cancel, so the modal result has to be checked
// separately.
std::string UpdateMethodDialog::method() const { return in_place->GetValue() ? "in_place" : "new_folder"; }

std::optional<std::string> show_update_available_dialog(wxWindow* parent, const update::UpdateInfo& info) {
  auto* dialog = new UpdateAvailableDialog(parent, info);
  const auto answer = UpdateAvailableDialog::answer_of(dialog->ShowModal());
  safe_destroy(dialog);
  return answer;
}

std::optional<std::string> show_update_method_dialog(wxWindow* parent) {
  auto* dialog = new UpdateMethodDialog(parent);
  const int result = dialog->ShowModal();
  // Read before the dialog is destroyed, since the radio buttons go with it.
  const std::string method = dialog->method();
  safe_destroy(dialog);
  // The method read above is dropped here unless the user pressed "Продолжить".
  if (result != wxID_OK) return std::nullopt;
  return method;
}

}  // namespace velto::gui
