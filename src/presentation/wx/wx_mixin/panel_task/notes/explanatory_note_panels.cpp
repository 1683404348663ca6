/*
 * Builds three cards for explanatory notes and keeps their fields in step with `value`. Two of
 * them share a base that adds the section title and a format block, in which the chosen format
 * decides which rows of options are seen. The format is the leading value: the older grouping flag
 * is worked out from it when the fields are read, dropped when they are filled, and used in the
 * other direction just for stored values that have no format. The third card derives from
 * PanelTask directly and has no format block.
 */
#include "presentation/wx/wx_mixin/panel_task/notes/explanatory_note_panels.h"

#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "application/panel_data/panel_data.h"
#include "core/text/case.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/style/format_radio_group.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/card_type.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/held_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

constexpr int TEXT_WIDTH = 400;

// The format has a widget, the grouping flag has none. The methods of the base class keep the two
// in agreement, so both keys are named once here.
const std::string FORMAT_KEY = enum_name_text(KeyPanelExplanatoryNote::FORMAT_DESCRIPTION);
const std::string GROUP_KEY = enum_name_text(KeyPanelExplanatoryNote::GROUP_BY_CONTROLLED_ELEMENTS);

// Returns the first entry whose name matches without regard to letter case, or null when there is
// none or `values` is no mapping. The pointer leads into `values` and must not be used after that
// node is changed or gone.
const yaml::Node* find_ignoring_case(const yaml::Node& values, const std::string& key) {
  if (!values.is_mapping()) return nullptr;
  for (const auto& [name, node] : values.entries())
    if (text::ascii_lower(name) == text::ascii_lower(key)) return &node;
  return nullptr;
}

// A window with its own horizontal sizer, so that a whole row of options can be shown or hidden
// with one call. It copies the parent's background to blend in with it.
wxPanel* row_panel(wxWindow* parent) {
  auto* row = new wxPanel(parent, wxID_ANY);
  row->SetBackgroundColour(parent->GetBackgroundColour());
  row->SetSizer(new wxBoxSizer(wxHORIZONTAL));
  return row;
}

}  // namespace

// A missing key and a value that is not a boolean both count as false, so this can be called for a
// flag that was never stored.
bool PanelExplanatoryNoteBase::stored_flag(const std::string& key) const {
  const yaml::Node* stored = value.find(key);
  return stored != nullptr && stored->is_bool() && stored->as_bool();
}

// Task files written before the format choice kept only the flag: it decides the format.
void PanelExplanatoryNoteBase::apply_stored_values(const yaml::Node& stored) {
  // The base call comes first; the format set at the end must not be overwritten by it.
  PanelTask::apply_stored_values(stored);
  // The search runs over `stored` and not over `value`, because `value` may already hold a default
  // format and could not tell whether the task itself had one.
  const yaml::Node* flag = find_ignoring_case(stored, GROUP_KEY);
  // Without the flag there is nothing to convert, and when both are stored the format wins and the
  // flag is ignored.
  if (flag == nullptr || find_ignoring_case(stored, FORMAT_KEY) != nullptr) return;
  // A stored flag of true with no format selects FORMAT_BY_CONTROLLED_ELEMENTS; false, or a flag
  // that is no boolean, selects FORMAT_FULL_DESCRIPTION.
  const bool by_controlled = flag->is_bool() && flag->as_bool();
  value.set(FORMAT_KEY, std::string(by_controlled ? FORMAT_BY_CONTROLLED_ELEMENTS : FORMAT_FULL_DESCRIPTION));
}

void PanelExplanatoryNoteBase::get_value_from_panel() {
  // The base has to read the fields first, since the flag is derived from the format just read. It
  // becomes true for the one format FORMAT_BY_CONTROLLED_ELEMENTS and false for another text,
  // another kind of node or a missing format.
  PanelTask::get_value_from_panel();
  const yaml::Node* format = value.find(FORMAT_KEY);
  value.set(GROUP_KEY, format != nullptr && format->is_text() && format->as_text() == FORMAT_BY_CONTROLLED_ELEMENTS);
}

void PanelExplanatoryNoteBase::update_fields() {
  // The flag has no widget to go into, so it leaves `value` before the base fills the fields. It
  // is absent from then until get_value_from_panel derives it again from the format.
  value.erase(GROUP_KEY);
  PanelTask::update_fields();
}

// The caption and the field sit in a plain sizer with `panel` as their parent, unlike the rows
// made by row_panel, so a row added here cannot be hidden as one window.
void PanelExplanatoryNoteBase::add_text_row(wxSizer* sizer, wxWindow* panel, const std::string& label,
                                            const std::string& key) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(UIHelper::create_styled_static_text(panel, to_wx(label)), 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  StyledInputOptions options;
  options.width = TEXT_WIDTH;
  auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  row->Add(frame, 1, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  widgets.emplace_back(key, field);
  sizer->Add(row, 0, wxEXPAND | wxALL, BORDER);
}

void PanelExplanatoryNoteBase::_fill_common_fields(wxSizer* sizer, wxWindow* panel) {
  add_text_row(sizer, panel, "Название раздела:", enum_name_text(KeyPanelExplanatoryNote::SECTION_TITLE));
}

void PanelExplanatoryNoteBase::_fill_format_block(wxSizer* sizer, wxWindow* panel) {
  auto* box_sizer = new wxStaticBoxSizer(wxVERTICAL, panel, to_wx("Формат и параметры вывода"));
  // The controls of the block are children of the static box itself, as wxWidgets advises for a
  // static box sizer. The box is also kept so that apply_format_visibility can lay out its parent.
  wxStaticBox* box = box_sizer->GetStaticBox();
  block_ = box;
  wxArrayString choices;
  for (const std::string& choice : panel_data::FORMAT_CHOICES()) choices.Add(to_wx(choice));
  format_radio_ = new FormatRadioGroup(box, to_wx("Формат"), choices, 1);
  const yaml::Node* stored = value.find(FORMAT_KEY);
  // The stored text is looked up among the choices: a text found at place 1 selects 1. A missing
  // or non-text value gives 0 directly, and an unknown text gives wxNOT_FOUND, which the next line
  // turns into 0, so some choice is selected in each case.
  const int index = stored != nullptr && stored->is_text() ? format_radio_->FindString(to_wx(stored->as_text())) : 0;
  format_radio_->SetSelection(index == wxNOT_FOUND ? 0 : index);
  box_sizer->Add(format_radio_, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(FORMAT_KEY, format_radio_);

  wxPanel* full_row = row_panel(box);
  for (const KeyPanelExplanatoryNote member :
       {KeyPanelExplanatoryNote::GROUP_BY_TEMPERATURE_CONDITIONS, KeyPanelExplanatoryNote::MERGE_EQUIVALENT_SRS})
    add_check_box(full_row, full_row->GetSizer(), std::string(enum_value(member).label), enum_name_text(member),
                  stored_flag(enum_name_text(member)));
  box_sizer->Add(full_row, 0, wxEXPAND);
  // The list is assigned rather than extended, so filling the card again leaves no pointers to old
  // rows. It must be set before the next call, which ends by applying the visibility to it.
  full_rows_ = {full_row};
  _fill_split_by_options(box_sizer, box);
  sizer->Add(box_sizer, 0, wxEXPAND | wxALL, BORDER);
}

// Needs format_radio_ to exist already, since it binds the handler for a change of format. It adds
// the rows that are seen while the first format is not selected.
void PanelExplanatoryNoteBase::_fill_split_by_options(wxSizer* sizer, wxWindow* panel) {
  wxPanel* split_row = row_panel(panel);
  split_row->GetSizer()->Add(UIHelper::create_styled_static_text(split_row, to_wx("Разделять по ")), 0,
                             wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  for (const KeyPanelExplanatoryNote member :
       {KeyPanelExplanatoryNote::SPLIT_BY_TEMPERATURE, KeyPanelExplanatoryNote::SPLIT_BY_SRS})
    add_check_box(split_row, split_row->GetSizer(), std::string(enum_value(member).label), enum_name_text(member),
                  stored_flag(enum_name_text(member)));
  sizer->Add(split_row, 0, wxEXPAND);
  wxPanel* group_row = row_panel(panel);
  // This key is GROUP_CONTROLLED_ELEMENTS, a check box of its own; it is not the derived
  // GROUP_BY_CONTROLLED_ELEMENTS flag held in GROUP_KEY.
  const KeyPanelExplanatoryNote group = KeyPanelExplanatoryNote::GROUP_CONTROLLED_ELEMENTS;
  add_check_box(group_row, group_row->GetSizer(), std::string(enum_value(group).label), enum_name_text(group),
                stored_flag(enum_name_text(group)));
  sizer->Add(group_row, 0, wxEXPAND);
  maximum_rows_ = {split_row, group_row};
  format_radio_->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& event) {
    event.Skip();
    apply_format_visibility();
  });
  // Both lists of rows are complete at this point, so the rows that do not belong to the selected
  // format are hidden from the start.
  apply_format_visibility();
}

// The full description is recognised by its place, not its text: it has to stay the first entry of
// FORMAT_CHOICES. Before the block is built the answer is false.
bool PanelExplanatoryNoteBase::full_description_rows_shown() const {
  return format_radio_ != nullptr && format_radio_->GetSelection() == 0;
}

// The two sets of rows exclude each other. Selection 0 shows the row in full_rows_ and hides the
// split and group rows; another selection does the reverse. Hidden check boxes keep their state.
void PanelExplanatoryNoteBase::apply_format_visibility() {
  const bool full = full_description_rows_shown();
  for (wxWindow* row : full_rows_) row->Show(full);
  for (wxWindow* row : maximum_rows_) row->Show(!full);
  // The layout goes from the inside out: first the parent of the block, then the card, then the
  // window, because the change in height passes outwards.
  if (block_ != nullptr && block_->GetParent() != nullptr) block_->GetParent()->Layout();
  if (panel != nullptr) {
    panel->Layout();
    panel->Refresh();
  }
  if (app != nullptr) app->layout_window();
}

PanelExplanatoryNote::PanelExplanatoryNote(const PanelType& type, WorkspaceHost* app)
    : PanelExplanatoryNoteBase(type, app) {
  // The defaults must be in `value` before fill runs, because fill takes the starting state of the
  // check boxes from there through stored_flag.
  set_field_defaults<KeyPanelExplanatoryNote>(value);
}

PanelType PanelExplanatoryNote::panel_type() {
  return card_type<PanelExplanatoryNote>("PanelExplanatoryNote", enum_value(NamePanelOptionsCalc::EXPLANATORY_NOTE),
                                         {"calc"}, PanelCategory::results, 10);
}

void PanelExplanatoryNote::fill(wxSizer* sizer, wxWindow* panel) {
  add_text_row(sizer, panel, "Название проекта:", enum_name_text(KeyPanelExplanatoryNote::PROJECT));
  _fill_common_fields(sizer, panel);
  const KeyPanelExplanatoryNote added = KeyPanelExplanatoryNote::ADD_DISABLED_ELEMENTS;
  add_check_box(panel, sizer, std::string(enum_value(added).label), enum_name_text(added), stored_flag(enum_name_text(added)));
  const KeyPanelExplanatoryNote drawings = KeyPanelExplanatoryNote::CREATE_DRAWINGS;
  add_check_box(panel, sizer, std::string(enum_value(drawings).label), enum_name_text(drawings), stored_flag(enum_name_text(drawings)));
  // The last widget is the box added by the line above. Nothing may be registered in between, or
  // show_pattern would follow the wrong box.
  create_drawings_ = wxDynamicCast(widgets.back().second, wxCheckBox);
  StyledInputOptions pattern;
  pattern.height = 22;
  pattern.tooltip = "Нужно менять значения внутри квадратных скобок";
  auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), pattern);
  // The frame is kept, not the field, since hiding the field alone would leave its border standing
  // on the card.
  pattern_frame_ = frame;
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(enum_name_text(KeyPanelExplanatoryNote::DRAWINGS_NAME_PATTERN), field);
  create_drawings_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    event.Skip();
    show_pattern();
  });
  _fill_format_block(sizer, panel);
  // Runs once the box and the frame are both known, so the pattern starts hidden when no drawings
  // are to be made.
  show_pattern();
}

void PanelExplanatoryNote::loc_update() {
  PanelExplanatoryNoteBase::loc_update();
  // A check box set from code sends no wxEVT_CHECKBOX, so the handler bound in fill does not cover
  // that case and the visibility is brought up to date here.
  show_pattern();
}

void PanelExplanatoryNote::show_pattern() {
  // Before fill there is neither a frame nor a box, and the call does nothing.
  if (pattern_frame_ == nullptr || create_drawings_ == nullptr) return;
  pattern_frame_->Show(create_drawings_->GetValue());
  if (panel != nullptr) panel->Layout();
  if (app != nullptr) app->layout_window();
}

PanelExplanatoryNoteOther::PanelExplanatoryNoteOther(const PanelType& type, WorkspaceHost* app)
    : PanelExplanatoryNoteBase(type, app) {
  set_field_defaults<KeyPanelExplanatoryNoteOther>(value);
}

PanelType PanelExplanatoryNoteOther::panel_type() {
  return card_type<PanelExplanatoryNoteOther>(
      "PanelExplanatoryNoteOther", enum_value(NamePanelOther::EXPLANATORY_NOTE), {"other"}, PanelCategory::results);
}

void PanelExplanatoryNoteOther::fill(wxSizer* sizer, wxWindow* panel) {
  // Describes one path field. `file` decides three things together: the class of the picker, the
  // label on its button and whether a wildcard is set. DATA_SOURCE has it true and gets a file
  // picker, OUTPUT_PATH has it false and gets a folder picker.
  struct Picker {
    KeyPanelExplanatoryNoteOther key;
    const char* label;
    const char* message;
    bool file;
  };
  for (const Picker& each : {Picker{KeyPanelExplanatoryNoteOther::DATA_SOURCE, "Выбор базы данных:",
                                    "Выбор базы данных", true},
                             Picker{KeyPanelExplanatoryNoteOther::OUTPUT_PATH,
                                    "Выбор папки для сохранения результатов:", "Выбор папки для сохранения", false}}) {
    sizer->Add(UIHelper::create_styled_static_text(panel, to_wx(each.label)), 0, wxLEFT | wxTOP, BORDER);
    StyledPickerOptions options;
    options.message = each.message;
    options.label = std::string(each.file ? CHOICE_FILE_lABEL : CHOICE_FOLDER_lABEL);
    if (each.file) options.wildcard = "База данных|*.db|Все файлы|*.*";
    auto [picker, frame] = create_styled_picker(
        panel, each.file ? wxCLASSINFO(wxFilePickerCtrl) : wxCLASSINFO(wxDirPickerCtrl), options);
    sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
    widgets.emplace_back(enum_name_text(each.key), picker);
  }
  add_text_row(sizer, panel, "Название проекта:", enum_name_text(KeyPanelExplanatoryNoteOther::PROJECT));
  _fill_common_fields(sizer, panel);
  add_text_row(sizer, panel, "Виды нарушений:", enum_name_text(KeyPanelExplanatoryNoteOther::BREACH_TYPES));
  add_text_row(sizer, panel, "Виды СРС:", enum_name_text(KeyPanelExplanatoryNoteOther::COMBINATIONS));

  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Выборка РМ:")), 0, wxLEFT | wxTOP, BORDER);
  StyledInputOptions selection;
  selection.style = wxTE_MULTILINE | wxTE_WORDWRAP | wxBORDER_SUNKEN;
  selection.height = 30;
  selection.tooltip =
      "Если хотя бы одна строка с условием истина, то файл проходит.\nВыборку можно делать по году, сезону, тегам.";
  auto [field, frame] = create_resizable_input(panel, wxCLASSINFO(wxTextCtrl), selection);
  field->SetFont(wxFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(enum_name_text(KeyPanelExplanatoryNoteOther::SELECTION), field);
  // Names the field that the paste menu of PanelTask works with. The cast is valid because the
  // input was created with the class info of wxTextCtrl.
  widget_with_menu_paste_text = static_cast<wxTextCtrl*>(field);
  // The handler is a method of PanelTask, so the card is passed as that base class. The binding
  // refers to this card, which must therefore live as long as the field.
  field->Bind(wxEVT_RIGHT_DOWN, &PanelTask::on_context_menu_paste_text, static_cast<PanelTask*>(this));

  const KeyPanelExplanatoryNoteOther added = KeyPanelExplanatoryNoteOther::ADD_DISABLED_ELEMENTS;
  add_check_box(panel, sizer, std::string(enum_value(added).label), enum_name_text(added), stored_flag(enum_name_text(added)));
  _fill_format_block(sizer, panel);
}

// REGION and YEARS have no field: they keep the values they were loaded with.
void PanelExplanatoryNoteOther::update_fields() {
  // `kept` has to be a named local: it must still be alive while the base call below runs, and an
  // unnamed temporary would already be gone.
  const HeldValues kept(value, {enum_name_text(KeyPanelExplanatoryNoteOther::REGION), enum_name_text(KeyPanelExplanatoryNoteOther::YEARS)});
  PanelExplanatoryNoteBase::update_fields();
}

FieldRules PanelExplanatoryNoteOther::get_field_rules() const {
  return {{enum_name_text(KeyPanelExplanatoryNoteOther::DATA_SOURCE), FieldRule(true)},
          {enum_name_text(KeyPanelExplanatoryNoteOther::OUTPUT_PATH), FieldRule(true)}};
}

ContextMenu PanelExplanatoryNoteOther::context_menu() const { return panel_data::CONDITIONS_EXAMPLES(); }

// This card does not share PanelExplanatoryNoteBase, so the format block, add_text_row and
// stored_flag are not available to it, and fill does the same work for its two fields directly.
PanelExplanatoryNoteTKZ::PanelExplanatoryNoteTKZ(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  set_field_defaults<KeyPanelExplanatoryNoteTKZ>(value);
}

PanelType PanelExplanatoryNoteTKZ::panel_type() {
  return card_type<PanelExplanatoryNoteTKZ>("PanelExplanatoryNoteTKZ", enum_value(NamePanelTKZ::EXPLANATORY_NOTE_TKZ),
                                            {"tkz"}, PanelCategory::results, 10);
}

void PanelExplanatoryNoteTKZ::fill(wxSizer* sizer, wxWindow* panel) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(UIHelper::create_styled_static_text(panel, to_wx("Название раздела:")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
           BORDER);
  StyledInputOptions options;
  options.width = TEXT_WIDTH;
  auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  row->Add(frame, 1, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  widgets.emplace_back(enum_name_text(KeyPanelExplanatoryNoteTKZ::SECTION_TITLE), field);
  sizer->Add(row, 0, wxEXPAND | wxALL, BORDER);
  const KeyPanelExplanatoryNoteTKZ skip = KeyPanelExplanatoryNoteTKZ::SKIP_PASSED_CONNECTIONS;
  // Read by the same rule as in stored_flag: a missing or non-boolean value leaves the box
  // unchecked.
  const yaml::Node* stored = value.find(enum_name_text(skip));
  add_check_box(panel, sizer, std::string(enum_value(skip).label), enum_name_text(skip),
                stored != nullptr && stored->is_bool() && stored->as_bool());
}

}  // namespace velto::gui
