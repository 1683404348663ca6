/*
 * Builds the cards around one file or folder picker. PanelLoadFile::fill draws the picker with the
 * texts its subclass supplies, registers it in widgets under the PATH_FILE key and then hands over
 * to additional_fill for the rest of the card; the folder card does it all in a single fill. Check
 * boxes take their starting state from the card's stored value, which two of the constructors fill
 * with defaults first. get_field_rules names the picker by the same key as its widgets entry and
 * makes the path required unless the card opts out.
 */
#include "presentation/wx/wx_mixin/panel_task/files/load_file_panels.h"

#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/text/case.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/card_type.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/keys_model_source.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

// Ticks the box for a stored boolean true; a missing key or a value of another type leaves it
// unticked. The label comes from KeyPanelFile for the folder card too, while each caller passes
// its own key.
void add_setting_check_box(PanelTask& card, wxWindow* panel, wxSizer* sizer, const std::string& key) {
  const yaml::Node* stored = card.value.find(key);
  card.add_check_box(panel, sizer, std::string(enum_value(KeyPanelFile::SETT_FROM_TASK).label), key,
                     stored != nullptr && stored->is_bool() && stored->as_bool());
}

}  // namespace

void PanelLoadFile::fill(wxSizer* sizer, wxWindow* panel) {
  StyledPickerOptions options;
  options.message = dialog_title();
  options.wildcard = wildcard();
  options.label = std::string(CHOICE_FILE_lABEL);
  options.tooltip = picker_tooltip();
  // The static_cast below relies on the class named here, so the two must change together.
  auto [picker, frame] = create_styled_picker(panel, wxCLASSINFO(wxFilePickerCtrl), options);
  file_picker = static_cast<wxFilePickerCtrl*>(picker);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(enum_name_text(KeyPanelFile::PATH_FILE), picker);
  // Runs last because a subclass may use file_picker, as the RastrWin card does when it binds the
  // change event.
  additional_fill(sizer, panel);
}

FieldRules PanelLoadFile::get_field_rules() const {
  // Without a rule under PATH_FILE a blank path raises no message from here; PanelGetNyForARM
  // relies on this for its optional file.
  if (!file_required()) return {};
  return {{enum_name_text(KeyPanelFile::PATH_FILE), FieldRule(true)}};
}

PanelType PanelLoadFileTask::panel_type() {
  return card_type<PanelLoadFileTask>("PanelLoadFileTask", enum_value(NamePanelChoiceTask::FILE), {"other"},
                                      PanelCategory::other_category);
}

std::string PanelLoadFileTask::dialog_title() const { return std::string(enum_value(NamePanelChoiceTask::FILE)); }

std::string PanelLoadFileTask::wildcard() const {
  std::string patterns;
  // Gives "*.edit;*.calc;*.static;*.tkz;", with a semicolon after the last pattern as well.
  for (const char* mark : {"edit", "calc", "static", "tkz"}) patterns += std::string("*.") + mark + ";";
  return "Файлы формата " + APP.name + "|" + patterns + "|Все файлы |*.*";
}

void PanelLoadFileTask::additional_fill(wxSizer* sizer, wxWindow* panel) {
  add_setting_check_box(*this, panel, sizer, enum_name_text(KeyPanelFile::SETT_FROM_TASK));
}

PanelType PanelLoadFileRastrWin::panel_type() {
  return card_type<PanelLoadFileRastrWin>("PanelLoadFileRastrWin", enum_value(NamePanelCommon::LOAD_FILE_RASTR_WIN),
                                          {"edit", "calc", "static", "tkz"}, PanelCategory::source_data_options);
}

std::string PanelLoadFileRastrWin::dialog_title() const {
  return std::string(enum_value(NamePanelCommon::LOAD_FILE_RASTR_WIN));
}

std::string PanelLoadFileRastrWin::wildcard() const {
  return "Файлы формата RastrWin3|*.sch;*.grf;*.trn;*.anc;*.ut2;*.kpr|Все файлы |*.*";
}

std::optional<std::string> PanelLoadFileRastrWin::refusal_for(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // The dot is dropped and put back, so "Model.RG2" gives ".rg2" and is refused whatever its case.
  // A path without a dot gives an empty extension and passes. The search covers the whole path:
  // "v.rst/model" gives ".rst/model", which equals neither refused extension.
  const std::string extension = dot == std::string::npos ? std::string() : "." + text::to_lower(path.substr(dot + 1));
  if (extension != ".rg2" && extension != ".rst") return std::nullopt;
  return "На панели «Загрузка файла формата RastrWin3» не допускаются файлы .rg2 и .rst. Выбран файл с расширением " +
         extension + ". Укажите файл формата RastrWin3 (sch, grf, trn, anc, ut2, kpr).";
}

void PanelLoadFileRastrWin::additional_fill(wxSizer* sizer, wxWindow* panel) {
  const std::string key = enum_name_text(KeyPanelLoadFileRastrWin::SAVE_WITH_NAME_RM);
  const yaml::Node* stored = value.find(key);
  add_check_box(panel, sizer, "При сохранении РМ сохранять загруженный файл с именем РМ и расширением файла.", key,
                stored != nullptr && stored->is_bool() && stored->as_bool());
  // The wildcard also offers all files, so a choice has to be checked after it is made.
  file_picker->Bind(wxEVT_FILEPICKER_CHANGED, [this](wxFileDirPickerEvent& event) {
    // Lets other handlers of the same event run too, whether or not the file is then refused.
    event.Skip();
    const std::optional<std::string> refusal = refusal_for(from_wx(event.GetPath()));
    if (!refusal) return;
    Dialogs::dialog_ok("Ошибка", *refusal);
    // Emptied before the field is validated again, so the required rule meets a blank path and not
    // the refused one.
    file_picker->SetPath(wxString());
    _validate_field(enum_name_text(KeyPanelFile::PATH_FILE));
  });
}

PanelType PanelGetNyForARM::panel_type() {
  return card_type<PanelGetNyForARM>("PanelGetNyForARM", enum_value(NamePanelTKZ::EDIT_NY_WITH_ARM), {"tkz"},
                                     PanelCategory::modify);
}

std::string PanelGetNyForARM::picker_tooltip() const {
  return "Файл РМ, из которого будут браться номера узлов. Если не выбран, номера узлов задаются автоматическим.";
}

PanelGuiNX::PanelGuiNX(const PanelType& type, WorkspaceHost* app) : PanelLoadFile(type, app) {
  // Gives each key of the set its default, so the check boxes and the text field have a value
  // before fill draws them.
  set_field_defaults<KeyPanelGuiNX>(value);
}

PanelType PanelGuiNX::panel_type() {
  return card_type<PanelGuiNX>("PanelGuiNX", enum_value(NamePanelOther::CREATE_GUI_NX), {"other"},
                               PanelCategory::conversion);
}

std::string PanelGuiNX::dialog_title() const { return std::string(enum_value(NamePanelOther::CREATE_GUI_NX)); }

void PanelGuiNX::additional_fill(wxSizer* sizer, wxWindow* panel) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(UIHelper::create_styled_static_text(panel, to_wx(enum_value(KeyPanelGuiNX::PARAMETERS).label)), 0,
           wxALIGN_CENTER_VERTICAL | wxALL, 5);
  auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl));
  // The row takes the frame that wraps the control, while widgets takes the control itself.
  // Proportion 1 gives the field the width the label leaves.
  row->Add(frame, 1, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  widgets.emplace_back(enum_name_text(KeyPanelGuiNX::PARAMETERS), field);
  sizer->Add(row, 0, wxEXPAND);
  for (const KeyPanelGuiNX member : {KeyPanelGuiNX::CREATE_VIS_JS, KeyPanelGuiNX::CREATE_GEPHI}) {
    const yaml::Node* stored = value.find(enum_name(member));
    // A missing or non-boolean value falls back to the key's own default here, whereas the other
    // check boxes of these cards fall back to unticked.
    add_check_box(panel, sizer, std::string(enum_value(member).label), enum_name_text(member),
                  stored != nullptr && stored->is_bool() ? stored->as_bool() : enum_value(member).default_value.is_on());
  }
}

PanelType PanelConvertGraphJsonToGrf::panel_type() {
  return card_type<PanelConvertGraphJsonToGrf>("PanelConvertGraphJsonToGrf",
                                               enum_value(NamePanelOther::CONVERT_GRAPH_JSON_TO_RASTR), {"other"},
                                               PanelCategory::conversion);
}

std::string PanelConvertGraphJsonToGrf::dialog_title() const {
  return std::string(enum_value(NamePanelOther::CONVERT_GRAPH_JSON_TO_RASTR));
}

PanelLoadFolder::PanelLoadFolder(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  // Has to come before fill, where the check box reads SETT_FROM_TASK from these values.
  set_field_defaults<KeyPanelFolder>(value);
}

void PanelLoadFolder::fill(wxSizer* sizer, wxWindow* panel) {
  StyledPickerOptions options;
  options.message = dialog_title();
  options.label = std::string(CHOICE_FOLDER_lABEL);
  auto [picker, frame] = create_styled_picker(panel, wxCLASSINFO(wxDirPickerCtrl), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  // The folder picker is not kept in a member as file_picker is; the card reaches it through this
  // entry.
  widgets.emplace_back(enum_name_text(KeyPanelFolder::PATH_FOlDER), picker);
  add_setting_check_box(*this, panel, sizer, enum_name_text(KeyPanelFolder::SETT_FROM_TASK));
}

FieldRules PanelLoadFolder::get_field_rules() const {
  // There is no counterpart of file_required here: a folder card with an optional path would have
  // to override this method.
  return {{enum_name_text(KeyPanelFolder::PATH_FOlDER), FieldRule(true)}};
}

PanelType PanelLoadFolderTask::panel_type() {
  return card_type<PanelLoadFolderTask>("PanelLoadFolderTask", enum_value(NamePanelChoiceTask::FOLDER), {"other"},
                                        PanelCategory::other_category);
}

std::string PanelLoadFolderTask::dialog_title() const { return std::string(enum_value(NamePanelChoiceTask::FOLDER)); }

}  // namespace velto::gui
