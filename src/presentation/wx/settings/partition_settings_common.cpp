/*
 * Builds the page for the working-file templates: a grid with one file picker per known pattern, a
 * button that opens the template configuration dialog, and a check box below. Pickers are
 * registered under keys made from the pattern's extension and are read back when the partition is
 * stored.
 */
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <string>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/settings/configure_templates_dialog.h"
#include "presentation/wx/settings/settings_partitions.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

void PartitionSettingsCommon::add_panel(wxSizer* sizer, wxWindow* panel) {
  wxPanel* templates = UIHelper::create_styled_panel(panel);
  auto* templates_sizer = new wxBoxSizer(wxVERTICAL);
  templates_sizer->Add(UIHelper::create_styled_static_text(templates, to_wx("Шаблоны файлов РМ:")), 0,
                       wxALL, BORDER_SIZER_DEFAULT);
  // Two columns with gaps of 3 pixels; only the second grows, so the pickers take the spare width
  // and the labels keep theirs.
  auto* grid = new wxFlexGridSizer(2, 3, 3);
  grid->AddGrowableCol(1);
  for (const rastr::PatternName& pattern : rastr::RASTR_PATTERN_NAME) {
    const std::string file_name(pattern.template_name);
    const std::string extension(pattern.extension);
    grid->Add(UIHelper::create_styled_static_text(templates, to_wx(file_name)), 0, wxALIGN_CENTER_VERTICAL);
    // The extension is expected without a dot: "rg2" gives the key "path_pattern_rg2" and the
    // filter "*.rg2".
    wxFilePickerCtrl* picker = make_file_picker(
        templates, "path_pattern_" + extension, "Выбор шаблона " + file_name,
        "Файлы " + extension + "|*." + extension + "|Все файлы |*.*", USER.common.pattern_path(extension),
        "Шаблон " + file_name);
    grid->Add(picker, 1, wxEXPAND);
  }
  templates_sizer->Add(grid, 0, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);

  ThemedButton* configure = UIHelper::create_styled_button(templates, to_wx("Настроить шаблоны"));
  configure->SetName("configure_templates_button");
  configure->SetToolTip(to_wx("Добавить в выбранные шаблоны RastrWin3 необходимые для работы программы поля"));
  // The page is stored first because the dialog receives only a parent window, not the paths
  // picked here. The handler holds this partition and the page, so both must outlive any click on
  // the button.
  configure->Bind(wxEVT_BUTTON, [this, panel](wxCommandEvent&) {
    save_set();
    show_configure_templates_dialog(wxGetTopLevelParent(panel));
  });
  templates_sizer->Add(configure, 0, wxALL, BORDER_SIZER_DEFAULT);
  templates->SetSizer(templates_sizer);
  sizer->Add(templates, 0, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);

  add_check_box(panel, sizer, "При загрузке файла rg2 (rst) загружать одноименные файлы с расширением trn, sch, anc.",
                "load_same_name_files", USER.common.load_same_name_files);
}

}  // namespace velto::gui
