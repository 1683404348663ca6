/*
 * Builds cards made of rows, each a check box with a text field that appears only while the box is
 * ticked, above a shared block of pivot options. The derived classes supply the rows and default
 * values, and may put extra fields on top through fill_before. Both a click and loc_update end in
 * refresh_visibility, which derives from the boxes what is shown. A row's keys tie everything
 * together: they name the stored value, the registered widget and the field rule.
 */
#include "presentation/wx/wx_mixin/panel_task/tkz/tkz_pivot_panels.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/results/text_fields.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

constexpr const char* PATTERN_TOOLTIP =
    "В квадратных скобках указать номер первой таблицы. Текст по и после квадратных скобок можно редактировать";

// The stored lambda builds the card later, from the type and host passed to it then, so Card needs
// a constructor taking exactly these two.
template <class Card>
PanelType tkz_type(const char* class_name, std::string_view name, int sort_order) {
  PanelType type;
  type.class_name = class_name;
  type.name = std::string(name);
  type.marks = {"tkz"};
  type.categories = {PanelCategory::results};
  type.sort_order = sort_order;
  type.create = [](const PanelType& own, WorkspaceHost* host) { return std::make_unique<Card>(own, host); };
  return type;
}

// Only a stored bool that is true counts; a missing key or the text "true" leaves the box off.
bool stored_on(const yaml::Node& value, const std::string& key) {
  const yaml::Node* stored = value.find(key);
  return stored != nullptr && stored->is_bool() && stored->as_bool();
}

}  // namespace

BasePanelTKZPivot::BasePanelTKZPivot(const PanelType& type, WorkspaceHost* app, std::vector<PivotRow> rows)
    : PanelTask(type, app), rows_(std::move(rows)) {}

void BasePanelTKZPivot::add_pattern_field(wxSizer* sizer, wxWindow* panel) {
  // The field exists only for cards whose values hold PATTERN_NAME, so the defaults have to be set
  // before the card is filled.
  if (!value.contains("PATTERN_NAME")) return;
  add_resizable_text(*this, panel, sizer, "PATTERN_NAME", 22, PATTERN_TOOLTIP);
}

void BasePanelTKZPivot::fill(wxSizer* sizer, wxWindow* panel) {
  content_ = panel;
  fill_before(sizer, panel);
  for (const PivotRow& row : rows_) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    add_check_box(panel, line, row.label, row.pivot_key, stored_on(value, row.pivot_key));
    // Relies on add_check_box having just appended its box to widgets, so it must be read before
    // the choice field is added below.
    wxWindow* box = widgets.back().second;
    box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      refresh_visibility();
      event.Skip();
    });
    // Label and field share one panel so that they hide together while the check box stays in the
    // row.
    auto* selection = new wxPanel(panel, wxID_ANY);
    selection->SetBackgroundColour(panel->GetBackgroundColour());
    auto* selection_sizer = new wxBoxSizer(wxHORIZONTAL);
    selection_sizer->Add(UIHelper::create_styled_static_text(selection, to_wx("Выборка node:")), 0,
                         wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
    StyledInputOptions options;
    options.width = 250;
    options.height = 20;
    const yaml::Node* stored = value.find(row.choice_key);
    options.value = stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
    auto [field, frame] = create_styled_input(selection, wxCLASSINFO(wxTextCtrl), options);
    selection_sizer->Add(frame, 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
    selection->SetSizer(selection_sizer);
    // Registered under choice_key, the same key get_field_rules uses, so the rule finds this
    // field.
    widgets.emplace_back(row.choice_key, field);
    selection_panels_[row.pivot_key] = selection;
    line->Add(selection, 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
    sizer->Add(line, 0, wxEXPAND);
  }
  pivot_options_ = build_pivot_options_block(
      panel, value, widgets, "CUSTOM_PIVOT", PIVOT_OPTION_CUSTOM, "SAVE_SOURCE_DATA", PIVOT_OPTION_SAVE_SRC,
      std::string("Опции построения сводной"), [this] {
        content_->Layout();
        if (content_->GetParent() != nullptr) content_->GetParent()->Layout();
      });
  sizer->Add(pivot_options_.container, 0, wxEXPAND | wxALL, BORDER);
  // Has to come after pivot_options_ is assigned, because refresh_visibility returns early while
  // custom_pivot is null.
  refresh_visibility();
}

// Setting a check box from code sends no wxEVT_CHECKBOX, so after such a change the visibility has
// to be brought up to date here.
void BasePanelTKZPivot::loc_update() { refresh_visibility(); }

// Gives a rule for each row, whether its box is ticked or not.
FieldRules BasePanelTKZPivot::get_field_rules() const {
  FieldRules rules;
  for (const PivotRow& row : rows_) rules.emplace_back(row.choice_key, SELECTION_RULE());
  return rules;
}

// Returns null for a key without a row, and for each key before fill has run.
wxPanel* BasePanelTKZPivot::selection_panel(const std::string& pivot_key) const {
  const auto found = selection_panels_.find(pivot_key);
  return found == selection_panels_.end() ? nullptr : found->second;
}

// Shows each selection by its own box and the options block if at least one box is ticked. With
// PIVOT_NODE off and PIVOT_VETV on, the first selection hides, the second shows and the options
// appear; with both off, all three are hidden.
void BasePanelTKZPivot::refresh_visibility() {
  if (content_ == nullptr || pivot_options_.custom_pivot == nullptr) return;
  bool any = false;
  for (const PivotRow& row : rows_) {
    // A widget that is missing or not a check box casts to null and counts as off.
    const auto* box = wxDynamicCast(widget(row.pivot_key), wxCheckBox);
    const bool on = box != nullptr && box->GetValue();
    any = any || on;
    if (wxPanel* selection = selection_panel(row.pivot_key)) selection->Show(on);
  }
  pivot_options_.show(any);
  if (any) pivot_options_.relayout();
  UIHelper::layout_parents(content_);
}

// The rows appear on the card in this order. The defaults enter `value` in the constructor because
// fill later reads the ticks and choices from it.
PanelTKZ::PanelTKZ(const PanelType& type, WorkspaceHost* app)
    : BasePanelTKZPivot(type, app,
                        {{"PIVOT_NODE", std::string(enum_value(KeyPanelTKZ::PIVOT_NODE).label), "CHOICE"},
                         {"PIVOT_VETV", std::string(enum_value(KeyPanelTKZ::PIVOT_VETV).label), "CHOICE_VETV"}}) {
  set_field_defaults<KeyPanelTKZ>(value);
}

PanelType PanelTKZ::panel_type() { return tkz_type<PanelTKZ>("PanelTKZ", enum_value(NamePanelTKZ::CALC_TKZ), 30); }

// With a single row, the options block simply follows the PIVOT_NODE box.
PanelTKZTT::PanelTKZTT(const PanelType& type, WorkspaceHost* app)
    : BasePanelTKZPivot(type, app,
                        {{"PIVOT_NODE", std::string(enum_value(KeyPanelTKZTT::PIVOT_NODE).label), "CHOICE"}}) {
  set_field_defaults<KeyPanelTKZTT>(value);
}

PanelType PanelTKZTT::panel_type() {
  return tkz_type<PanelTKZTT>("PanelTKZTT", enum_value(NamePanelTKZ::CALC_TKZ_TT), 40);
}

// Called at the start of fill, so these fields stand above the check box row.
void PanelTKZTT::fill_before(wxSizer* sizer, wxWindow* panel) {
  add_resizable_text(*this, panel, sizer, "SECTION_TITLE", 20, "Название раздела");
  add_pattern_field(sizer, panel);
}

}  // namespace velto::gui
