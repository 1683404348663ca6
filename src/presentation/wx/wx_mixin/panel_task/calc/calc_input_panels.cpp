/*
 * Two input cards of a calc run: one says which elements are controlled, the other which are
 * switched off and in what combinations. The constructors put start values into the card's value,
 * and fill builds the widgets from it and registers them by key. From then on the visibility rules
 * read the widgets, and both click handlers and loc_update apply them. In PanelDisableComb the
 * rules form a chain: the scheme boxes decide whether the filter box is offered, and the filter
 * box whether its percentage is shown.
 */
#include "presentation/wx/wx_mixin/panel_task/calc/calc_input_panels.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <utility>

#include "core/enum/enum.h"
#include "core/text/case.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "vocabulary/constants/type_srs_checkbox.h"

namespace velto::gui {
namespace {

constexpr int FIELD_HEIGHT = 18;
constexpr const char* AUTO_CHOICE_LABEL = "Определить в соответствии с выборкой в таблице узлы ";

// Card is fixed at compile time inside the create lambda, so cards differ here only in class name
// and title.
template <class Card>
PanelType calc_type(const char* class_name, std::string_view name) {
  PanelType type;
  type.class_name = class_name;
  type.name = std::string(name);
  type.marks = {"calc", "static"};
  type.categories = {PanelCategory::source_data_options};
  type.create = [](const PanelType& own, WorkspaceHost* host) { return std::make_unique<Card>(own, host); };
  return type;
}

// A missing key or a value that is not boolean starts the box off. The new box is taken from the
// end of widgets, which relies on add_check_box appending it there.
wxCheckBox* check_box(WxCommon& card, wxWindow* panel, wxSizer* sizer, const std::string& label,
                      std::string_view key) {
  card.add_check_box(panel, sizer, label, std::string(key), card.value.contains(key) && card.value.at(key).is_bool()
                                                               ? card.value.at(key).as_bool()
                                                               : false);
  return wxDynamicCast(card.widgets.back().second, wxCheckBox);
}

// One row of the AUTO_CHOICE box and its selection field, which takes the rest of the row.
std::pair<wxCheckBox*, wxPanel*> add_selection_row(PanelTask& card, WidgetFactoryMixin& factory, wxWindow* panel,
                                                   wxSizer* sizer, const std::string& tooltip) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  wxCheckBox* box = check_box(card, panel, row, AUTO_CHOICE_LABEL, "AUTO_CHOICE");
  StyledInputOptions options;
  options.height = FIELD_HEIGHT;
  options.tooltip = tooltip;
  auto [field, frame] = factory.create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  row->Add(frame, 1, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  // The text field is registered, since it holds the value, while the frame is returned, since
  // hiding it hides the field with it.
  card.widgets.emplace_back("AUTO_CHOICE_SEL", field);
  sizer->Add(row, 0, wxEXPAND);
  return {box, frame};
}

// Shows the selection field only while its box is ticked. The parent is laid out first and the
// window after it, because the card's content has changed size; a null box or frame makes the call
// do nothing.
void show_selection(wxCheckBox* box, wxPanel* frame, WorkspaceHost* app) {
  if (box == nullptr || frame == nullptr) return;
  frame->Show(box->GetValue());
  if (frame->GetParent() != nullptr) frame->GetParent()->Layout();
  if (app != nullptr) app->layout_window();
}

// A former key and the current keys it turns on; an empty second entry means there is only one.
struct FormerKey {
  std::string_view name;  // upper case
  std::array<std::string_view, 2> new_keys;
};

constexpr std::array<FormerKey, 10> FORMER_KEYS{{
    {"NORMAL_MODE", {"NORMAL_SCHEME", ""}},
    {"N1", {"DISABLE", "REPAIR"}},
    {"N2_ABV", {"REPAIR_DISABLE_ABV", ""}},
    {"N2_GD", {"REPAIR_DISABLE_GD", "DOUBLE_REPAIR"}},
    {"N3", {"DOUBLE_REPAIR_DISABLE", ""}},
    {"НР", {"NORMAL_SCHEME", ""}},
    {"1", {"DISABLE", "REPAIR"}},
    {"2АБВ", {"REPAIR_DISABLE_ABV", ""}},
    {"2ГД", {"REPAIR_DISABLE_GD", "DOUBLE_REPAIR"}},
    {"3", {"DOUBLE_REPAIR_DISABLE", ""}},
}};

}  // namespace

// --- PanelControlField

PanelControlField::PanelControlField(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  set_fresh_values(value, FRESH_KEY_PANEL_CONTROL);
}

PanelType PanelControlField::panel_type() {
  return calc_type<PanelControlField>("PanelControlField", enum_value(NamePanelControlCalc::CONTROL));
}

void PanelControlField::fill(wxSizer* sizer, wxWindow* panel) {
  check_box(*this, panel, sizer, "Отмеченные в поле control узлы, ветви и сечения", "FIELD_CONTROL");
  // The pair is unpacked into members, because the handler and loc_update need both after fill
  // returns.
  std::tie(auto_choice_, selection_frame_) =
      add_selection_row(*this, *this, panel, sizer,
                        "Например. na=1 | na=2.\nПримыкающие к выбранным узлам ветви также контролируются.\n"
                        "Если поле не заполнено, то в выборке участвуют все узлы и ветви РМ.");
  auto_choice_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    show_selection(auto_choice_, selection_frame_, app);
    event.Skip();
  });
  check_box(*this, panel, sizer, "Создать таблицу с допустимыми значениями", "TABLE_ALLOWED_VALUES");
  // Binding a handler does not run it, so the start state is applied once by hand.
  show_selection(auto_choice_, selection_frame_, app);
}

void PanelControlField::loc_update() { show_selection(auto_choice_, selection_frame_, app); }

FieldRules PanelControlField::get_field_rules() const { return {{"AUTO_CHOICE_SEL", SELECTION_RULE()}}; }

// --- PanelDisableComb

PanelDisableComb::PanelDisableComb(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  // Gives each scheme type a key named after its enum member, the same name fill uses for its box;
  // only NORMAL_SCHEME starts on.
  for (const KeyTypeSRSCheckbox member : enum_members<KeyTypeSRSCheckbox>())
    value.set(enum_name(member), member == KeyTypeSRSCheckbox::NORMAL_SCHEME);
  set_fresh_values(value, FRESH_KEY_PANEL_DISABLE_COMB);
}

PanelType PanelDisableComb::panel_type() {
  return calc_type<PanelDisableComb>("PanelDisableComb", enum_value(NamePanelDisableCalc::COMB));
}

void PanelDisableComb::fill(wxSizer* sizer, wxWindow* panel) {
  // Labels go to the enum members by position: the order must follow the enum, and a new member
  // needs a label here, or the index runs past the array.
  static constexpr std::array<const char*, 7> labels{"НР", "О", "Р", "РО(а-в)", "РО(г, д)", "РР", "РРО"};
  auto* types_row = new wxBoxSizer(wxHORIZONTAL);
  types_row->Add(UIHelper::create_styled_static_text(panel, to_wx("СРС (температура по ГОСТ):")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  std::size_t index = 0;
  for (const KeyTypeSRSCheckbox member : enum_members<KeyTypeSRSCheckbox>()) {
    wxCheckBox* box = check_box(*this, panel, types_row, labels[index++], enum_name(member));
    // Any of the scheme boxes can change whether the filter is offered, so they all share this
    // handler.
    box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      apply_filter_rule();
      event.Skip();
    });
  }
  sizer->Add(types_row, 0, wxEXPAND);

  auto* filter_row = new wxBoxSizer(wxHORIZONTAL);
  field_filter_ = check_box(*this, panel, filter_row, "Фильтр сочетаний с 2 и 3 ветвями", "FIELD_FILTER");
  // The filter's own click cannot change whether it is offered, so only the percentage is updated.
  field_filter_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    apply_filter_value_visibility();
    event.Skip();
  });
  filter_label_ = UIHelper::create_styled_static_text(panel, to_wx("Взаимное влияние элементов в комбинации (%): "));
  filter_row->Add(filter_label_, 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  StyledInputOptions spin;
  spin.height = FIELD_HEIGHT;
  spin.min = 0;
  spin.max = 100;
  spin.value = "5";
  auto [filter_value, frame] = create_styled_input(panel, wxCLASSINFO(wxSpinCtrl), spin);
  filter_frame_ = frame;
  filter_row->Add(frame, 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  widgets.emplace_back("FILTER_VALUE", filter_value);
  sizer->Add(filter_row, 0, wxEXPAND);

  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Выбор отключаемых элементов сети:")), 0, wxALL,
             BORDER);
  wxCheckBox* field_disable =
      check_box(*this, panel, sizer, "Отмеченные в поле disable узлы, ветви и генераторы", "FIELD_DISABLE");
  field_disable->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    apply_filter_rule();
    event.Skip();
  });
  std::tie(auto_choice_, selection_frame_) = add_selection_row(
      *this, *this, panel, sizer, "Например. na=1 | na=2.\nЕсли поле не заполнено, то в выборке участвуют все узлы и ветви РМ.");
  auto_choice_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    show_selection(auto_choice_, selection_frame_, app);
    event.Skip();
  });
  // Both rules run last, when the widgets they read and switch exist.
  show_selection(auto_choice_, selection_frame_, app);
  apply_filter_rule();
}

void PanelDisableComb::loc_update() {
  show_selection(auto_choice_, selection_frame_, app);
  apply_filter_rule();
}

// The conversion comes first, so the base class works on values that hold the current key names.
void PanelDisableComb::update_fields() {
  convert_former_keys(value);
  PanelTask::update_fields();
}

FieldRules PanelDisableComb::get_field_rules() const { return {{"AUTO_CHOICE_SEL", SELECTION_RULE()}}; }

// Moves values saved under former names to the current keys. Only a true value is carried over:
// N2_GD = true sets REPAIR_DISABLE_GD and DOUBLE_REPAIR, while N1 = false is just removed and
// leaves DISABLE and REPAIR as they were. A true value also overrides a false one already stored
// under the current key.
void PanelDisableComb::convert_former_keys(yaml::Node& value) {
  std::vector<std::string> former;
  for (const std::string& key : value.keys()) {
    const std::string upper = text::to_upper(key);
    // A name that is current in any letter case is not a former one and stays untouched.
    if (enum_find_name<KeyTypeSRSCheckbox>(upper)) continue;
    for (const FormerKey& entry : FORMER_KEYS) {
      if (entry.name != upper) continue;
      former.push_back(key);
      const yaml::Node& stored = value.at(key);
      if (stored.is_bool() && stored.as_bool())
        for (const std::string_view new_key : entry.new_keys)
          if (!new_key.empty()) value.set(new_key, true);
    }
  }
  // Erasing waits until the loop over the keys is done.
  for (const std::string& key : former) value.erase(key);
}

// A key without a registered widget, or with one of another kind, counts as off.
bool PanelDisableComb::box_on(std::string_view key) const {
  if (const auto* box = wxDynamicCast(widget(std::string(key)), wxCheckBox)) return box->GetValue();
  return false;
}

// Needs three things at once: NORMAL_SCHEME, at least one of REPAIR and DISABLE, and at least one
// of the four multi-element types. NORMAL_SCHEME with DISABLE and DOUBLE_REPAIR offers the filter;
// take away NORMAL_SCHEME and it is withdrawn.
bool PanelDisableComb::filter_offered() const {
  const bool several = box_on("REPAIR_DISABLE_ABV") || box_on("REPAIR_DISABLE_GD") || box_on("DOUBLE_REPAIR") ||
                       box_on("DOUBLE_REPAIR_DISABLE");
  return box_on("NORMAL_SCHEME") && (box_on("REPAIR") || box_on("DISABLE")) && several;
}

void PanelDisableComb::apply_filter_rule() {
  if (field_filter_ == nullptr) return;
  const bool offered = filter_offered();
  field_filter_->Show(offered);
  // A hidden filter must not stay on, so it is unticked as well; it comes back unticked when
  // offered again. SetValue sends no check box event, hence the direct call below.
  if (!offered) field_filter_->SetValue(false);
  apply_filter_value_visibility();
}

// The label and the percentage field follow the tick alone; their value is kept while hidden.
void PanelDisableComb::apply_filter_value_visibility() {
  if (field_filter_ == nullptr) return;
  const bool on = field_filter_->GetValue();
  filter_label_->Show(on);
  filter_frame_->Show(on);
  if (field_filter_->GetParent() != nullptr) field_filter_->GetParent()->Layout();
  if (app != nullptr) app->layout_window();
}

}  // namespace velto::gui
