/*
 * Builds the cards that turn hand-picked office files into Word or PDF. The shared base lays out
 * the file list first, then lets each card add its own fields through additional_fill. Fields are
 * registered in widgets under the same keys that value uses, which is how the base class copies
 * between them. The path list is also copied by hand: loc_update writes it into the list,
 * keep_path_value reads it back. The PDF card ties its save path to the merge check box, so a
 * ticked box both extends the path with a file name and makes it required.
 */
#include "presentation/wx/wx_mixin/panel_task/office/choice_files_panels.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/text/case.h"
#include "core/text/path_text.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/card_type.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx/wx_mixin/panel_task/resize_frame.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_office.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

// Each string serves at once as the key in value and as the name of the field in widgets, and the
// path keys also name their rules. These uses have to stay equal, or a field is no longer matched
// with its stored value or its rule.
const std::string PATH_KEY(enum_name(KeyPanelChoiceFiles::PATH));
const std::string SAVE_PATH_KEY(enum_name(KeyPanelChoiceFiles::SAVE_PATH));
const std::string MERGE_KEY(enum_name(KeyPanelSaveExcelToPdf::MERGE_INTO_ONE));
const std::string AUTO_PAGE_KEY(enum_name(KeyPanelSaveExcelToPdf::AUTO_PAGE_SIZE));

// A missing key and a value of another kind both read as false, so the text "true" does not tick a
// box.
bool stored_flag(const yaml::Node& value, const std::string& key) {
  const yaml::Node* stored = value.find(key);
  return stored != nullptr && stored->is_bool() && stored->as_bool();
}

}  // namespace

// Both keys exist before any task is loaded, so apply_stored_values can match stored keys to them
// whatever their letter case.
PanelChoiceFiles::PanelChoiceFiles(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  value.set(PATH_KEY, "");
  value.set(SAVE_PATH_KEY, "");
}

// Calls the virtual wildcard() and additional_fill(), so it has to run on a finished object and
// not from a constructor, where the overrides of the derived cards would not be reached.
void PanelChoiceFiles::fill(wxSizer* sizer, wxWindow* panel) {
  auto* resize = new ResizeFrame(panel);
  paths = new PathListPanel(resize, wildcard(), false, false, [this] { keep_path_value(); });
  resize->take(paths);
  sizer->Add(resize, 1, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(PATH_KEY, paths);
  // Empty text is skipped here because the new list has nothing to clear; loc_update, which may
  // run on a filled list, writes the empty text too.
  const yaml::Node* stored = value.find(PATH_KEY);
  if (stored != nullptr && stored->is_text() && !stored->as_text().empty()) paths->set_text_value(stored->as_text());
  additional_fill(sizer, panel);
}

// Runs from the callback given to the list and from get_value_from_panel. The pointer is null
// until fill has made the list, and then the stored paths stay untouched.
void PanelChoiceFiles::keep_path_value() {
  if (paths != nullptr) value.set(PATH_KEY, paths->text_value());
}

wxDirPickerCtrl* PanelChoiceFiles::add_save_path(wxSizer* sizer, wxWindow* panel) {
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Путь для сохранения:")), 0, wxLEFT | wxTOP,
             LABEL_BORDER);
  StyledPickerOptions options;
  options.message = "Выбор папки для сохранения";
  options.label = std::string(CHOICE_FOLDER_lABEL);
  auto [picker, frame] = create_styled_picker(panel, wxCLASSINFO(wxDirPickerCtrl), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  // Registration under SAVE_PATH_KEY lets the generic reading, writing and validation find the
  // picker; the frame around it serves the layout only.
  widgets.emplace_back(SAVE_PATH_KEY, picker);
  return static_cast<wxDirPickerCtrl*>(picker);
}

// update_fields calls this after the generic write, while edits are still being ignored, so
// refilling the list does not mark the task as changed. A missing or non-text value empties the
// list.
void PanelChoiceFiles::loc_update() {
  if (paths == nullptr) return;
  const yaml::Node* stored = value.find(PATH_KEY);
  paths->set_text_value(stored != nullptr && stored->is_text() ? stored->as_text() : std::string());
}

void PanelChoiceFiles::get_value_from_panel() {
  // The generic copy goes first, so that the text taken straight from the list is what finally
  // stands under PATH_KEY.
  PanelTask::get_value_from_panel();
  keep_path_value();
}

FieldRules PanelChoiceFiles::get_field_rules() const { return {{PATH_KEY, FieldRule(true)}}; }

PanelSaveExcelToWord::PanelSaveExcelToWord(const PanelType& type, WorkspaceHost* app) : PanelChoiceFiles(type, app) {
  set_field_defaults<KeyPanelSaveExcelToWord>(value);
}

PanelType PanelSaveExcelToWord::panel_type() {
  return card_type<PanelSaveExcelToWord>("PanelSaveExcelToWord", enum_value(NamePanelOther::SAVE_EXCEL_TO_WORD),
                                         {"other"}, PanelCategory::conversion);
}

void PanelSaveExcelToWord::additional_fill(wxSizer* sizer, wxWindow* panel) {
  // The check boxes come from the enum members: a new member gets its box, its label and its key
  // without a change here.
  for (const KeyPanelSaveExcelToWord member : enum_members<KeyPanelSaveExcelToWord>())
    add_check_box(panel, sizer, std::string(enum_value(member).label), std::string(enum_name(member)),
                  stored_flag(value, std::string(enum_name(member))));
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  for (const KeyPanelFormatList member : enum_members<KeyPanelFormatList>()) {
    const PanelChoiceField& field = enum_value(member);
    lists->Add(UIHelper::create_styled_static_text(panel, to_wx(std::string(field.label) + ": ")), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, LABEL_BORDER);
    StyledInputOptions options;
    for (const std::string_view choice : field.choices) options.choices.emplace_back(choice);
    options.value = std::string(field.default_value());
    options.style = wxCB_READONLY | wxBORDER_NONE;
    // The list itself goes into widgets and its frame into the sizer; swapping them would leave
    // the generic copying with a window that holds no choice.
    auto [list, frame] = create_styled_input(panel, wxCLASSINFO(wxComboBox), options);
    static_cast<wxComboBox*>(list)->SetSelection(0);
    lists->Add(frame, 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
    widgets.emplace_back(std::string(enum_name(member)), list);
  }
  sizer->Add(lists, 0, wxEXPAND);
  add_save_path(sizer, panel);
}

PanelSaveExcelToPDF::PanelSaveExcelToPDF(const PanelType& type, WorkspaceHost* app) : PanelChoiceFiles(type, app) {
  set_field_defaults<KeyPanelSaveExcelToPdf>(value);
}

PanelType PanelSaveExcelToPDF::panel_type() {
  return card_type<PanelSaveExcelToPDF>("PanelSaveExcelToPDF", enum_value(NamePanelOther::SAVE_EXCEL_TO_PDF),
                                        {"other"}, PanelCategory::conversion);
}

// A folder "out" gives the file "Объединённый файл.pdf" inside "out", while "out/All.PDF" comes
// back unchanged because the extension is compared in lower case. Applying it twice therefore adds
// the name once. An empty path stays empty, which leaves it to the required rule to report.
std::string PanelSaveExcelToPDF::merged_file_path(const std::string& save_path) {
  if (save_path.empty()) return save_path;
  const std::filesystem::path path = text::to_path(save_path);
  if (text::ascii_lower(text::path_text(path.extension())) == ".pdf") return save_path;
  return text::path_text(path / text::to_path(MERGED_FILE_NAME));
}

void PanelSaveExcelToPDF::additional_fill(wxSizer* sizer, wxWindow* panel) {
  save_picker_ = add_save_path(sizer, panel);
  add_check_box(panel, sizer, std::string(enum_value(KeyPanelSaveExcelToPdf::MERGE_INTO_ONE).label), MERGE_KEY,
                stored_flag(value, MERGE_KEY));
  // The box is taken from the end of widgets, so this has to follow its add_check_box call
  // directly, before another field is registered.
  merge_ = wxDynamicCast(widgets.back().second, wxCheckBox);
  add_check_box(panel, sizer, std::string(enum_value(KeyPanelSaveExcelToPdf::AUTO_PAGE_SIZE).label), AUTO_PAGE_KEY,
                stored_flag(value, AUTO_PAGE_KEY));
  auto_page_size_ = wxDynamicCast(widgets.back().second, wxCheckBox);

  // The path is completed before it is judged, and the judging is needed because the tick itself
  // changes the rule for SAVE_PATH. Skip() lets other handlers of the same event run as well.
  merge_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    event.Skip();
    value.set(MERGE_KEY, merge_->GetValue());
    if (merge_->GetValue()) name_merged_file();
    _validate_field(SAVE_PATH_KEY);
  });
  // Picking a new folder replaces the whole path, including a file name added earlier, so the name
  // is appended again while merging is on.
  save_picker_->Bind(wxEVT_DIRPICKER_CHANGED, [this](wxFileDirPickerEvent& event) {
    event.Skip();
    if (merge_->GetValue()) name_merged_file();
  });
  auto_page_size_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    event.Skip();
    value.set(AUTO_PAGE_KEY, auto_page_size_->GetValue());
  });
}

void PanelSaveExcelToPDF::name_merged_file() {
  const std::string current = from_wx(save_picker_->GetPath());
  const std::string merged = merged_file_path(current);
  // The picker is written only when the text differs, so a path that already names a PDF is left
  // alone.
  if (merged != current) save_picker_->SetPath(to_wx(merged));
}

void PanelSaveExcelToPDF::get_value_from_panel() {
  PanelChoiceFiles::get_value_from_panel();
  // Both pointers are null until additional_fill has run; the stored flags are then kept.
  if (merge_ != nullptr) value.set(MERGE_KEY, merge_->GetValue());
  if (auto_page_size_ != nullptr) value.set(AUTO_PAGE_KEY, auto_page_size_->GetValue());
}

// The merged file needs a name: without it the merge would silently not happen.
FieldRules PanelSaveExcelToPDF::get_field_rules() const {
  FieldRules rules = PanelChoiceFiles::get_field_rules();
  // The live check box wins over the stored flag, since the tick may be newer than value. The
  // stored flag answers for a card whose fields are not built yet.
  const bool merging = merge_ != nullptr ? merge_->GetValue() : stored_flag(value, MERGE_KEY);
  rules.emplace_back(SAVE_PATH_KEY, FieldRule(merging));
  return rules;
}

}  // namespace velto::gui
