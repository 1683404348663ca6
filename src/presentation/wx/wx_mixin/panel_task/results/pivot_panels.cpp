/*
 * Defines two option cards of the calc results category, each with a panel type that describes and
 * creates it. The constructors put the field defaults into `value`, and fill then builds the
 * controls, some of them straight from those stored values. Some controls depend on others, so
 * loc_update brings their visibility back in line with the current state.
 */
#include "presentation/wx/wx_mixin/panel_task/results/pivot_panels.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/results/text_fields.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

constexpr const char* PIVOT_PATTERN_TOOLTIP =
    "В квадратных скобках указать номер первой таблицы. Текст по и после квадратных скобок можно редактировать";

// Both cards share these settings and differ in class, name and sort order. The create function
// captures nothing and makes a new Card on each call from the type it is handed, so it stays valid
// when the type is copied.
template <class Card>
PanelType pivot_type(const char* class_name, std::string_view name, int sort_order) {
  PanelType type;
  type.class_name = class_name;
  type.name = std::string(name);
  type.marks = {"calc"};
  type.categories = {PanelCategory::results};
  type.sort_order = sort_order;
  type.create = [](const PanelType& own, WorkspaceHost* host) { return std::make_unique<Card>(own, host); };
  return type;
}

// Only a stored boolean true counts: a missing key, or the text "true", leaves the box unchecked.
bool stored_on(const yaml::Node& value, std::string_view key) {
  const yaml::Node* stored = value.find(key);
  return stored != nullptr && stored->is_bool() && stored->as_bool();
}

}  // namespace

PanelPivotViolation::PanelPivotViolation(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  set_field_defaults<KeyPanelPivot>(value);
}

PanelType PanelPivotViolation::panel_type() {
  return pivot_type<PanelPivotViolation>("PanelPivotViolation", enum_value(NamePanelOptionsCalc::PIVOT_VIOLATION), 40);
}

// The options block is kept in pivot_options_ because loc_update needs it later; its container
// still has to be added to the card's sizer here.
void PanelPivotViolation::fill(wxSizer* sizer, wxWindow* panel) {
  add_resizable_text(*this, panel, sizer, "APPENDIX_TITLE", 20, "Название приложения");
  add_resizable_text(*this, panel, sizer, "PATTERN_NAME", 22, PIVOT_PATTERN_TOOLTIP);
  pivot_options_ = build_pivot_options_block(panel, value, widgets, "CUSTOM_PIVOT",
                                             enum_value(KeyPanelPivot::CUSTOM_PIVOT), "SAVE_SOURCE_DATA",
                                             enum_value(KeyPanelPivot::SAVE_SOURCE_DATA));
  sizer->Add(pivot_options_.container, 0, wxEXPAND);
}

void PanelPivotViolation::loc_update() {
  // Visibility comes first, so that the layout works with the controls that are now shown.
  pivot_options_.update_visibility();
  pivot_options_.relayout();
}

PanelPivotControlI::PanelPivotControlI(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  set_field_defaults<KeyPanelPivotControl>(value);
}

PanelType PanelPivotControlI::panel_type() {
  return pivot_type<PanelPivotControlI>("PanelPivotControlI", enum_value(NamePanelOptionsCalc::PIVOT_CONTROL), 50);
}

void PanelPivotControlI::fill(wxSizer* sizer, wxWindow* panel) {
  add_resizable_text(*this, panel, sizer, "SECTION_TITLE", 20, "Название раздела", false);
  add_resizable_text(*this, panel, sizer, "PATTERN_NAME", 22, PIVOT_PATTERN_TOOLTIP);
  // Every key except the three text fields becomes a check box, with its label and stored name
  // taken from the enum. A new yes/no key therefore appears without a change here, while a new
  // text key has to be added to the exceptions.
  for (const KeyPanelPivotControl member : enum_members<KeyPanelPivotControl>()) {
    if (member == KeyPanelPivotControl::SECTION_TITLE || member == KeyPanelPivotControl::PATTERN_NAME ||
        member == KeyPanelPivotControl::DRAWINGS_NAME_PATTERN)
      continue;
    add_check_box(panel, sizer, std::string(enum_value(member).label), std::string(enum_name(member)),
                  stored_on(value, enum_name(member)));
  }
  StyledInputOptions options;
  options.height = 22;
  options.tooltip = "Нужно менять значения внутри квадратных скобок";
  const yaml::Node* pattern = value.find("DRAWINGS_NAME_PATTERN");
  // A missing or non-text value starts the field empty.
  options.value = pattern != nullptr && pattern->is_text() ? pattern->as_text() : std::string();
  auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  // The frame is kept for hiding, since it surrounds the field; the field itself is what goes into
  // widgets under its key.
  pattern_frame_ = frame;
  sizer->Add(frame, 0, wxEXPAND | wxALL, 2);
  widgets.emplace_back("DRAWINGS_NAME_PATTERN", field);
  // The lookup has to follow the loop above, which makes the check boxes.
  if (auto* drawings = wxDynamicCast(widget("CREATE_DRAWINGS"), wxCheckBox))
    drawings->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      show_drawings_pattern();
      // Skip lets other handlers of the same click run as well.
      event.Skip();
    });
  // Sets the starting state, as no click has happened yet.
  show_drawings_pattern();
}

void PanelPivotControlI::loc_update() { show_drawings_pattern(); }

// Reads the check box itself and not the stored value, so a click takes effect at once. The
// parents are laid out again because showing or hiding the frame changes the height the card
// needs.
void PanelPivotControlI::show_drawings_pattern() {
  const auto* drawings = wxDynamicCast(widget("CREATE_DRAWINGS"), wxCheckBox);
  // Without the check box or the frame there is nothing to switch, as before fill has run.
  if (drawings == nullptr || pattern_frame_ == nullptr) return;
  pattern_frame_->Show(drawings->GetValue());
  UIHelper::layout_parents(pattern_frame_);
}

}  // namespace velto::gui
