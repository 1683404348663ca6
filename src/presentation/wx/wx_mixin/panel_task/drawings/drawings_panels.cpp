/*
 * Builds the cards that set how drawings are saved: name pattern, document title, sheet format and
 * orientation, and the docx and PDF options. Constructors write defaults into `value`, then fill()
 * creates the fields from `value` and registers them under their keys in `widgets`. Check box
 * handlers only show or hide dependent windows, so a hidden field keeps what it holds. Each fill()
 * runs these handlers itself at the end, once the windows they touch exist, to match the first
 * display to the stored flags.
 */
#include "presentation/wx/wx_mixin/panel_task/drawings/drawings_panels.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>

#include "application/panel_data/panel_data.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/card_type.h"
#include "presentation/wx/wx_mixin/panel_task/held_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {


const std::string PATTERN = enum_name_text(KeyPanelDrawings::DRAWINGS_NAME_PATTERN);
const std::string TITLE = enum_name_text(KeyPanelDrawings::DOCX_TITLE);
const std::string SUFFIX = enum_name_text(KeyPanelDrawings::DOCX_FILE_SUFFIX);
const std::string CHOICE_KEY(enum_name(KeyPanelTKZGraphics::CHOICE));
const std::string ONLY_RM_KEY(enum_name(KeyPanelTKZGraphics::ONLY_RM_FOR_GRAPHICS));
constexpr std::string_view DOCX_FILE_SUFFIX_DEFAULT = "Токи КЗ в графическом виде";

// A missing key and a value of another kind both give an empty string, so callers need no check of
// their own.
std::string text_value(const yaml::Node& value, const std::string& key) {
  const yaml::Node* stored = value.find(key);
  return stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
}

// A radio box of two items in one row; a stored value that is no item selects the second.
wxRadioBox* add_pair_radio(wxWindow* panel, wxSizer* sizer, const char* label,
                           const std::array<std::string_view, 2>& items, const std::string& stored) {
  wxArrayString choices;
  for (const std::string_view item : items) choices.Add(to_wx(item));
  auto* radio = new wxRadioBox(panel, wxID_ANY, to_wx(label), wxDefaultPosition, wxDefaultSize, choices, 2,
                               wxRA_SPECIFY_COLS);
  const int index = radio->FindString(to_wx(stored));
  // For the orientation this is the item init_dxf_and_docx_defaults() stores; for the sheet format
  // it is A3.
  radio->SetSelection(index == wxNOT_FOUND ? 1 : index);
  sizer->Add(radio, 0, wxALL, BORDER);
  return radio;
}

}  // namespace

// The start pattern is only kept here; the derived constructors decide whether it goes into
// `value`.
PanelDrawings::PanelDrawings(const PanelType& type, WorkspaceHost* app, std::string start)
    : PanelTask(type, app), start_value(std::move(start)) {}

// Overwrites whatever is stored under these keys. A derived constructor that wants another title
// has to set it after this call.
void PanelDrawings::init_dxf_and_docx_defaults() {
  value.set(enum_name_text(KeyPanelDrawings::SAVE_DXF), true);
  value.set(enum_name_text(KeyPanelDrawings::SAVE_PDF), false);
  value.set(enum_name_text(KeyPanelDrawings::DXF_PARAMETERS), "");
  value.set(enum_name_text(KeyPanelDrawings::DOCX_FORMAT), std::string(DRAWINGS_DOCX_FORMATS[0]));
  value.set(enum_name_text(KeyPanelDrawings::DOCX_ORIENTATION), std::string(DRAWINGS_DOCX_ORIENTATIONS[1]));
  value.set(TITLE, std::string(panel_data::DOCX_TITLE_DEFAULT));
}

// A flag that is missing or not a boolean shows as an unticked box.
wxCheckBox* PanelDrawings::add_flag(wxWindow* panel, wxSizer* sizer, const std::string& label, const std::string& key) {
  const yaml::Node* stored = value.find(key);
  add_check_box(panel, sizer, label, key, stored != nullptr && stored->is_bool() && stored->as_bool());
  // Relies on add_check_box() having appended the new box as the last entry of `widgets`. The cast
  // gives null for any other window, and callers use the result without a check.
  return wxDynamicCast(widgets.back().second, wxCheckBox);
}

// The card is laid out before the window around it, so that the outer layout works with the card's
// new content. Both pointers may be null, and then that half is skipped.
void PanelDrawings::relayout() {
  if (panel != nullptr) panel->Layout();
  if (app != nullptr) app->layout_window();
}

// In the fill helpers `panel` is the parameter and hides the card's own window of that name.
// PanelTKZGraphics passes its inner container there, so new fields must be made on the parameter.
void PanelDrawings::fill_docx_title(wxSizer* sizer, wxWindow* panel) {
  StyledInputOptions options;
  options.style = wxTE_MULTILINE | wxBORDER_NONE;
  options.height = 18;
  options.tooltip = "Название приложения";
  // The default replaces only a missing title: one stored as empty text stays empty in the field.
  options.value = value.contains(TITLE) ? text_value(value, TITLE) : std::string(panel_data::DOCX_TITLE_DEFAULT);
  auto [field, frame] = create_resizable_input(panel, wxCLASSINFO(wxTextCtrl), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(TITLE, field);
}

void PanelDrawings::base_fill_drawings(wxSizer* sizer, wxWindow* panel) {
  StyledInputOptions options;
  options.style = wxTE_MULTILINE | wxBORDER_NONE;
  options.height = 25;
  options.tooltip = clue;
  // There is no fallback here, unlike the title: the pattern comes from the constructor or from
  // stored data, and without either the field is empty.
  options.value = text_value(value, PATTERN);
  auto [field, frame] = create_resizable_input(panel, wxCLASSINFO(wxTextCtrl), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(PATTERN, field);
}

void PanelDrawings::fill_docx_format_and_orientation(wxSizer* sizer, wxWindow* panel) {
  // The two radio boxes get a panel with a horizontal sizer of their own, as the sizer passed in
  // stacks its items vertically. The fields are still registered separately under their keys.
  auto* block = new wxPanel(panel, wxID_ANY);
  block->SetBackgroundColour(panel->GetBackgroundColour());
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const std::array<std::string_view, 2> formats{"A4", "A3"};
  widgets.emplace_back(enum_name_text(KeyPanelDrawings::DOCX_FORMAT),
                       add_pair_radio(block, row, "Формат листа:", formats,
                                      text_value(value, enum_name_text(KeyPanelDrawings::DOCX_FORMAT))));
  widgets.emplace_back(enum_name_text(KeyPanelDrawings::DOCX_ORIENTATION),
                       add_pair_radio(block, row, "Ориентация:", DRAWINGS_DOCX_ORIENTATIONS,
                                      text_value(value, enum_name_text(KeyPanelDrawings::DOCX_ORIENTATION))));
  block->SetSizer(row);
  sizer->Add(block, 0, wxALL, BORDER);
}

void PanelDrawings::fill_dxf_checkbox(wxSizer* sizer, wxWindow* panel) {
  // The key speaks of DXF, but the label offers docx, and the PDF option is made from docx. This
  // box therefore governs the PDF box and the graphics area field as well.
  dxf_box_ = add_flag(panel, sizer, "Сохранять docx (необходима загрузка файла .grf)",
                      enum_name_text(KeyPanelDrawings::SAVE_DXF));
  // The event comes from user clicks only, not from the initial value, which is why fill() calls
  // the handler once itself.
  dxf_box_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    event.Skip();
    on_dxf_checkbox_change();
  });
}

void PanelDrawings::fill_pdf_checkbox(wxSizer* sizer, wxWindow* panel) {
  pdf_box_ = add_flag(panel, sizer, "Сохранять PDF (из docx)", enum_name_text(KeyPanelDrawings::SAVE_PDF));
}

void PanelDrawings::fill_dxf_parameters(wxSizer* sizer, wxWindow* panel) {
  const std::string key = enum_name_text(KeyPanelDrawings::DXF_PARAMETERS);
  dxf_label_ = UIHelper::create_styled_static_text(panel, to_wx("Выбор области графики:"));
  sizer->Add(dxf_label_, 0, wxALL, BORDER);
  StyledInputOptions options;
  options.height = 18;
  options.value = text_value(value, key);
  auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(key, field);
  // on_dxf_checkbox_change() looks the frame up here: it hides the frame rather than the field, so
  // no empty border is left on the card.
  frames[key] = frame;
  // The cast is valid because the field was requested with the class info of wxTextCtrl.
  widget_with_menu_paste_text = static_cast<wxTextCtrl*>(field);
  field->Bind(wxEVT_RIGHT_DOWN, &PanelTask::on_context_menu_paste_text, static_cast<PanelTask*>(this));
}

// Without the box the dependent fields count as switched on. Label, frame and PDF box are each
// checked, so the handler can run while only some of them exist. A ticked PDF box that gets hidden
// stays ticked and is still a registered field.
void PanelDrawings::on_dxf_checkbox_change() {
  const bool on = dxf_box_ == nullptr || dxf_box_->GetValue();
  if (dxf_label_ != nullptr) dxf_label_->Show(on);
  const auto frame = frames.find(enum_name_text(KeyPanelDrawings::DXF_PARAMETERS));
  if (frame != frames.end()) frame->second->Show(on);
  if (pdf_box_ != nullptr) pdf_box_->Show(on);
  // The box may sit in an inner container, as in PanelTKZGraphics. That container is laid out
  // first, then relayout() handles the card and the window.
  if (dxf_box_ != nullptr && dxf_box_->GetParent() != nullptr) dxf_box_->GetParent()->Layout();
  relayout();
}

FieldRules PanelDrawings::get_field_rules() const { return {{PATTERN, FieldRule(true)}}; }

ContextMenu PanelDrawings::context_menu() const { return panel_data::DXF_EXAMPLES(); }

PanelSaveDrawingsRM::PanelSaveDrawingsRM(const PanelType& type, WorkspaceHost* app)
    : PanelDrawings(type, app, std::string(panel_data::DRAWINGS_PATTERN_EDIT)) {
  // The same card serves several modules, and the host's mark picks the texts. Without a host the
  // card takes the non-tkz pattern and title.
  const bool tkz = app != nullptr && app->mark() == "tkz";
  value.set(PATTERN, tkz ? std::string(panel_data::DRAWINGS_PATTERN_TKZ) : start_value);
  init_dxf_and_docx_defaults();
  // Has to follow init_dxf_and_docx_defaults(), which would put the common title back.
  if (tkz) value.set(TITLE, std::string(panel_data::DOCX_TITLE_TKZ));
}

PanelType PanelSaveDrawingsRM::panel_type() {
  return card_type<PanelSaveDrawingsRM>("PanelSaveDrawingsRM", enum_value(NamePanelCommon::SAVE_DRAWINGS_RM),
                                        {"edit", "calc", "static", "tkz"}, PanelCategory::analysis);
}

void PanelSaveDrawingsRM::fill(wxSizer* sizer, wxWindow* panel) {
  fill_docx_title(sizer, panel);
  base_fill_drawings(sizer, panel);
  fill_docx_format_and_orientation(sizer, panel);
  fill_dxf_checkbox(sizer, panel);
  fill_pdf_checkbox(sizer, panel);
  fill_dxf_parameters(sizer, panel);
  // Last on purpose: it shows or hides the label, the frame and the PDF box made by the calls
  // above.
  on_dxf_checkbox_change();
}

PanelSaveDrawings::PanelSaveDrawings(const PanelType& type, WorkspaceHost* app)
    : PanelDrawings(type, app, std::string(panel_data::DRAWINGS_PATTERN_CALC)) {
  for (const KeyPanelDrawings member : {KeyPanelDrawings::VIOLATIONS_ONLY, KeyPanelDrawings::SAVE_RG2})
    value.set(enum_name_text(member), true);
  for (const KeyPanelDrawings member :
       {KeyPanelDrawings::SAVE_ALL_SRS, KeyPanelDrawings::SAVE_INITIAL_MODES, KeyPanelDrawings::SAVE_DATA_DRAWINGS})
    value.set(enum_name_text(member), false);
  value.set(PATTERN, start_value);
  init_dxf_and_docx_defaults();
}

PanelType PanelSaveDrawings::panel_type() {
  return card_type<PanelSaveDrawings>("PanelSaveDrawings", enum_value(NamePanelOptionsCalc::RG2_DRAWINGS),
                                      {"calc", "static"}, PanelCategory::results, 20);
}

void PanelSaveDrawings::fill(wxSizer* sizer, wxWindow* panel) {
  fill_docx_title(sizer, panel);
  all_srs_ = add_flag(panel, sizer, "Сохранять все СРС", enum_name_text(KeyPanelDrawings::SAVE_ALL_SRS));
  initial_modes_ = add_flag(panel, sizer, "Сохранять исходные режимы", enum_name_text(KeyPanelDrawings::SAVE_INITIAL_MODES));
  violations_only_ = add_flag(panel, sizer, "Сохранять СРС с отклонениями от допустимых значений",
                              enum_name_text(KeyPanelDrawings::VIOLATIONS_ONLY));
  data_drawings_ = add_flag(panel, sizer, "Сохранять данные для создания рисунков (если потребуются)",
                            enum_name_text(KeyPanelDrawings::SAVE_DATA_DRAWINGS));
  // The label is not added to `widgets`, as it has no value to store. Its visibility follows from
  // two check boxes.
  warning_ = UIHelper::create_styled_static_text(panel, to_wx(WARNING));
  warning_->SetForegroundColour(UIHelper::get_color("OFF"));
  sizer->Add(warning_, 0, wxALL, BORDER);
  base_fill_drawings(sizer, panel);
  fill_docx_format_and_orientation(sizer, panel);
  add_flag(panel, sizer, "Сохранять в формате RG2", enum_name_text(KeyPanelDrawings::SAVE_RG2));
  fill_dxf_checkbox(sizer, panel);
  fill_pdf_checkbox(sizer, panel);
  fill_dxf_parameters(sizer, panel);
  // Bound once all the boxes and the warning exist, because both handlers use them without null
  // checks.
  all_srs_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    event.Skip();
    on_save_all_srs_change();
  });
  data_drawings_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    event.Skip();
    _on_save_data_drawings_change();
  });
  on_dxf_checkbox_change();
  on_save_all_srs_change();
}

void PanelSaveDrawings::on_save_all_srs_change() {
  // One check stands for all the pointers below: fill() sets the other boxes and the warning
  // before it first calls this handler.
  if (all_srs_ == nullptr) return;
  const bool all = all_srs_->GetValue();
  // Saving everything makes the narrower choices pointless, so they are hidden but not unticked.
  // With the data box ticked, ticking "all" hides it and the warning, and unticking "all" brings
  // both back.
  for (wxCheckBox* box : {initial_modes_, violations_only_, data_drawings_}) box->Show(!all);
  warning_->Show(!all && data_drawings_->GetValue());
  relayout();
}

void PanelSaveDrawings::_on_save_data_drawings_change() {
  // The same condition as in on_save_all_srs_change(); the two must stay equal, or the warning
  // would depend on which box was clicked last.
  warning_->Show(data_drawings_->GetValue() && !all_srs_->GetValue());
  relayout();
}

PanelTKZGraphics::PanelTKZGraphics(const PanelType& type, WorkspaceHost* app)
    : PanelDrawings(type, app, std::string(panel_data::DRAWINGS_PATTERN_TKZ)) {
  value.set(CHOICE_KEY, std::string(enum_value(KeyPanelTKZGraphics::CHOICE).default_value.text()));
  // This key, the pattern and the suffix are set only when absent, while the choice and the title
  // are always overwritten.
  if (!value.contains(ONLY_RM_KEY)) value.set(ONLY_RM_KEY, true);
  if (!value.contains(PATTERN)) value.set(PATTERN, start_value);
  init_dxf_and_docx_defaults();
  // Replaces the common title that the call above has just stored.
  value.set(TITLE, std::string(panel_data::DOCX_TITLE_TKZ));
  if (!value.contains(SUFFIX)) value.set(SUFFIX, std::string(DOCX_FILE_SUFFIX_DEFAULT));
}

PanelType PanelTKZGraphics::panel_type() {
  return card_type<PanelTKZGraphics>("PanelTKZGraphics", enum_value(NamePanelTKZ::CALC_TKZ_GRAPHICS), {"tkz"},
                                     PanelCategory::results, 20);
}

void PanelTKZGraphics::fill(wxSizer* sizer, wxWindow* panel) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(UIHelper::create_styled_static_text(panel, to_wx("Выборка в таблице узлы:")), 0,
           wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  StyledInputOptions options;
  options.width = 250;
  options.height = 20;
  options.value = text_value(value, CHOICE_KEY);
  auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  row->Add(frame, 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  widgets.emplace_back(CHOICE_KEY, field);
  sizer->Add(row, 0, wxEXPAND);
  only_rm_ = add_flag(panel, sizer, std::string(enum_value(KeyPanelTKZGraphics::ONLY_RM_FOR_GRAPHICS).label),
                      ONLY_RM_KEY);
  // Everything about the document goes into one container, so a single Show() hides it all. The
  // node choice and the check box stay outside it, otherwise the box could not be unticked again.
  auto* container = new wxPanel(panel, wxID_ANY);
  container->SetBackgroundColour(panel->GetBackgroundColour());
  auto* inner = new wxBoxSizer(wxVERTICAL);
  container->SetSizer(inner);
  fill_docx_title(inner, container);
  base_fill_drawings(inner, container);
  fill_docx_format_and_orientation(inner, container);
  fill_dxf_checkbox(inner, container);
  fill_pdf_checkbox(inner, container);
  fill_dxf_parameters(inner, container);
  sizer->Add(container, 0, wxEXPAND);
  // Set only after the container is filled. Until then _on_only_rm_for_graphics_change() returns
  // at once.
  container_ = container;
  only_rm_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    event.Skip();
    _on_only_rm_for_graphics_change();
  });
  on_dxf_checkbox_change();
  _on_only_rm_for_graphics_change();
}

void PanelTKZGraphics::loc_update() { _on_only_rm_for_graphics_change(); }

// DOCX_FILE_SUFFIX has no field: it is stored as it was read.
void PanelTKZGraphics::update_fields() {
  // A named local, so that it lives through the base call and is destroyed only after it.
  const HeldValues suffix(value, {SUFFIX});
  PanelDrawings::update_fields();
}

// The box decides once it exists. Before fill() the stored flag is read, and a missing or
// non-boolean one counts as true, the same as the constructor's default.
bool PanelTKZGraphics::_is_only_rm_for_graphics() const {
  if (only_rm_ != nullptr) return only_rm_->GetValue();
  const yaml::Node* stored = value.find(ONLY_RM_KEY);
  return stored == nullptr || !stored->is_bool() || stored->as_bool();
}

void PanelTKZGraphics::_on_only_rm_for_graphics_change() {
  if (container_ == nullptr) return;
  container_->Show(!_is_only_rm_for_graphics());
  // The pattern's rule depends on the box, so the field is checked again under the new rule as
  // soon as the box changes.
  _validate_field(PATTERN);
  relayout();
}

// Ticked gives FieldRule(false) while the pattern field is hidden, unticked gives FieldRule(true)
// as in the base class. It can be asked before fill(), since the helper then reads the stored
// flag.
FieldRules PanelTKZGraphics::get_field_rules() const {
  return {{PATTERN, FieldRule(!_is_only_rm_for_graphics())}};
}

}  // namespace velto::gui
