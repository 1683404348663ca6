/*
 * Builds the general page and handles the theme, which follows its own path. The Inkscape path and
 * the processor limit are stored with the section, while the theme choice goes through
 * apply_theme_choice into USER.ui_color. That happens at once when the user picks an entry, and
 * again when the whole window is saved.
 */
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/settings/settings_partitions.h"
#include "presentation/wx/settings/theme_choices.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

wxStaticText* add_label(wxWindow* panel, wxSizer* sizer, const char* text) {
  auto* label = new wxStaticText(panel, wxID_ANY, to_wx(text));
  UIHelper::apply_dark_theme(label);
  sizer->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, BORDER_SIZER_DEFAULT);
  return label;
}

}  // namespace

void PartitionSettingsGeneral::add_panel(wxSizer* sizer, wxWindow* panel) {
  add_label(panel, sizer, "Путь к Inkscape.exe (для формирования рисунков):");
  wxFilePickerCtrl* inkscape =
      make_file_picker(panel, "inkscape_path", "Выбор файла Inkscape.exe",
                       "Исполняемые файлы (*.exe)|*.exe|Все файлы|*.*", USER.general.inkscape_path,
                       "Путь к Inkscape.exe");
  sizer->Add(inkscape, 0, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);

  add_label(panel, sizer, "Выбор темы (применяется после перезапуска)");
  theme_choice_ = new wxChoice(panel, wxID_ANY);
  // List positions serve as theme indexes for theme_index and theme_at, so the entries must stay
  // in the order of THEME_CHOICES.
  for (const ThemeChoice& choice : THEME_CHOICES) theme_choice_->Append(to_wx(choice.label));
  theme_choice_->SetSelection(theme_index(USER.ui_color.get_theme()));
  UIHelper::apply_dark_theme(theme_choice_);
  theme_choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { apply_theme_choice(true); });
  sizer->Add(theme_choice_, 0, wxALL, BORDER_SIZER_DEFAULT);
  // Registered so that the search finds it; stores() leaves this key out of the section.
  keep(THEME_KEY, theme_choice_, "Выбор темы");

  // Width and gap are spelled out only to reach the tooltip and search label after them.
  add_spin_row(panel, sizer, "Максимальное количество процессоров:", "max_processors", 0, 999,
               static_cast<long>(USER.general.max_processors), 80, 4,
               "0 - автоматический выбор по количеству ядер процессора", "Максимальное количество процессоров");
}

// Does nothing before add_panel has created the list. A list without a selection falls back to the
// default entry, and an unchanged theme returns early, so no needless write of the file takes
// place.
void PartitionSettingsGeneral::apply_theme_choice(bool save_to_yaml) {
  if (theme_choice_ == nullptr) return;
  if (theme_choice_->GetSelection() == wxNOT_FOUND) theme_choice_->SetSelection(DEFAULT_THEME_INDEX);
  const std::string_view theme = theme_at(theme_choice_->GetSelection());
  if (theme == USER.ui_color.get_theme()) return;
  USER.ui_color.set_theme(theme);
  if (save_to_yaml) USER.save();
}

}  // namespace velto::gui
