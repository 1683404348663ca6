/*
 * Builds the task cards for file filters, text commands, model comparison, table output and import
 * from another model. Each card keeps its data in a YAML value: the constructor puts in the
 * starting keys, fill() creates the controls from that value and registers them in widgets under
 * the same keys, and get_field_rules() names the checks by key. Because the controls are made
 * later than the card, code that looks one up has to cope with a null result. The table and import
 * cards also fill their fields from presets when a table is picked from the list.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/edit_module_panels.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "core/enum/enum.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/edit/filter_line.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

// The one key of the OneField cards. The constructor, fill() and the rules of the derived cards
// all use it, so a rule under another key would not reach the text field.
constexpr const char* VALUE_KEY = "VALUE";

// Describes a card class to the workspace. The create function captures nothing and receives the
// type again as `own`, so the description can be copied freely; Card needs a constructor taking
// the type and the host.
template <class Card, class Name>
PanelType card_type(const char* class_name, Name name, std::vector<std::string> marks, PanelCategory category,
                    int sort_order = 100) {
  PanelType type;
  type.class_name = class_name;
  type.name = std::string(enum_value(name));
  type.marks = std::move(marks);
  type.categories = {category};
  type.sort_order = sort_order;
  type.create = [](const PanelType& own, WorkspaceHost* host) { return std::make_unique<Card>(own, host); };
  return type;
}

const std::vector<std::string> ALL_MODULES{"edit", "calc", "static", "tkz"};

std::pair<std::string, std::vector<std::string>> condition_menu() {
  return {std::string(rastr::Conditions::EXAMPLE_KEY), rastr::Conditions::EXAMPLE()};
}

// A missing key and a value that is not text both give an empty string, so callers can pass the
// result straight to a control. Booleans such as the summary flag have to be read separately.
std::string stored_text(const yaml::Node& value, std::string_view key) {
  const yaml::Node* stored = value.find(key);
  return stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
}

// A label in the card's text colour, added to `sizer`.
void add_label(wxWindow* panel, wxSizer* sizer, const std::string& text, int flags = wxLEFT | wxRIGHT) {
  auto* box = dynamic_cast<wxBoxSizer*>(sizer);
  // Vertical centring has a meaning only across a horizontal row; in a vertical sizer the position
  // along that axis belongs to the sizer, so the flag is left out.
  const int align = box != nullptr && box->GetOrientation() == wxHORIZONTAL ? wxALIGN_CENTER_VERTICAL : 0;
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx(text)), 0, flags | align, LABEL_BORDER);
}

// The stored text overrides whatever options.value held. The sizer receives the frame around the
// field, while widgets receives the field itself, which is what field_of() later returns. A
// proportion of 1 takes the spare width of the row, 0 keeps the field's own width.
wxWindow* add_input(PanelTask& card, wxWindow* panel, wxSizer* sizer, std::string_view key,
                    const wxClassInfo* kind, StyledInputOptions options, int proportion = 1) {
  options.value = stored_text(card.value, key);
  auto [field, frame] = card.create_styled_input(panel, kind, options);
  sizer->Add(frame, proportion, wxEXPAND | wxALL, BORDER);
  card.widgets.emplace_back(std::string(key), field);
  return field;
}

// Works like add_input but with a resizable frame of proportion 0, so spare room in the card does
// not stretch it. The cast at the end relies on wxTextCtrl being the class requested above.
wxTextCtrl* add_multiline(PanelTask& card, wxWindow* panel, wxSizer* sizer, std::string_view key, int height,
                          const std::string& tooltip = {}) {
  StyledInputOptions options;
  options.style = wxTE_MULTILINE | wxTE_WORDWRAP | wxBORDER_NONE;
  options.height = height;
  options.tooltip = tooltip;
  options.value = stored_text(card.value, key);
  auto [field, frame] = card.create_resizable_input(panel, wxCLASSINFO(wxTextCtrl), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  card.widgets.emplace_back(std::string(key), field);
  return static_cast<wxTextCtrl*>(field);
}

// ChangeValue sends no wxEVT_TEXT, unlike SetValue, so filling a field from a preset does not look
// like typing. A null field or one of another class is left alone.
void set_text(wxWindow* field, const std::string& text) {
  if (auto* control = wxDynamicCast(field, wxTextCtrl)) control->ChangeValue(to_wx(text));
}

// Answers null for a key without a control, which is also the case before fill() has run.
wxWindow* field_of(const PanelTask& card, std::string_view key) {
  for (const auto& [name, field] : card.widgets)
    if (name == key) return field;
  return nullptr;
}

std::optional<std::string> no_semicolon(std::string_view text) {
  if (text.find(';') != std::string_view::npos) return std::string("Не должно быть ;");
  return std::nullopt;
}

// A right click on the field opens the card's example menu.
void bind_example_menu(PanelTask& card, wxTextCtrl* field) {
  // The lambda holds the card by reference, so the card must outlive the field. The clicked field
  // is noted before the menu opens, since the card keeps just one such target.
  field->Bind(wxEVT_RIGHT_DOWN, [&card, field](wxMouseEvent& event) {
    card.widget_with_menu_paste_text = field;
    card.on_context_menu_paste_text(event);
  });
}

}  // namespace

// --- OneField

OneField::OneField(const PanelType& type, WorkspaceHost* app, Options options)
    : PanelTask(type, app), options_(std::move(options)) {
  // The start text goes into the value and not into a control, so it is there before the card is
  // built; fill() then shows it through stored_text().
  value.set(VALUE_KEY, options_.start_text);
}

void OneField::fill(wxSizer* sizer, wxWindow* panel) {
  text_ = add_multiline(*this, panel, sizer, VALUE_KEY, options_.height, options_.tooltip);
  text_->SetFont(UIFonts::get_font(11, false, wxFONTFAMILY_SWISS));
  widget_with_menu_paste_text = text_;
  // A card without menu entries, such as PanelCompareRM, keeps the field's ordinary right click.
  if (!options_.menu.empty()) bind_example_menu(*this, text_);
}

// --- PanelFilterFiles

PanelFilterFiles::PanelFilterFiles(const PanelType& type, WorkspaceHost* app)
    : OneField(type, app, {{}, 30, "Если хотя бы одна строка с условием истина, то файл проходит.", {condition_menu()}}) {}

PanelType PanelFilterFiles::panel_type() {
  return card_type<PanelFilterFiles>("PanelFilterFiles", NamePanelCommon::FILTER_FILES, ALL_MODULES,
                                     PanelCategory::other_category);
}

FieldRules PanelFilterFiles::get_field_rules() const {
  return {{VALUE_KEY, FieldRule(true, std::nullopt, {}, check_filter_braces)}};
}

// --- PanelEditTXT

PanelEditTXT::PanelEditTXT(const PanelType& type, WorkspaceHost* app) : OneField(type, app, {{}, 80, {}, example_menu()}) {}

PanelType PanelEditTXT::panel_type() {
  return card_type<PanelEditTXT>("PanelEditTXT", NamePanelCommon::EDIT_TXT, ALL_MODULES, PanelCategory::modify, 20);
}

// Lists the command examples first, then the conditions, then the table names. It is called while
// the arguments of the base constructor are being made, so it must not read members of the card.
ContextMenu PanelEditTXT::example_menu() {
  ContextMenu menu;
  for (const auto& [name, examples] : rastr::COMMANDS_EXAMPLE()) menu.emplace_back(name, examples);
  menu.push_back(condition_menu());
  std::vector<std::string> tables;
  for (const rastr::FieldsTable& table : rastr::parameters_table()) tables.push_back(table.name_table);
  menu.emplace_back("Названия таблиц", std::move(tables));
  return menu;
}

FieldRules PanelEditTXT::get_field_rules() const { return {{VALUE_KEY, FieldRule(true)}}; }

// --- PanelCompareRM

PanelCompareRM::PanelCompareRM(const PanelType& type, WorkspaceHost* app)
    : OneField(type, app, {"node = sta,pn; vetv = sta; Generator=sta; area=name", 30, {}, {}}) {
  set_fresh_values(value, FRESH_KEY_PANEL_COMPARE_RM);
}

PanelType PanelCompareRM::panel_type() {
  return card_type<PanelCompareRM>("PanelCompareRM", NamePanelEdit::COMPARE_RM, {"edit"}, PanelCategory::analysis);
}

void PanelCompareRM::fill(wxSizer* sizer, wxWindow* panel) {
  // A missing flag or one that is not a boolean shows as unticked; validate_all_fields() reads it
  // in the same way.
  const yaml::Node* summary = value.find(enum_name(KeyPanelCompareRM::SUMMARY_EXCEL));
  add_check_box(panel, sizer, "Сводная информация о файлах в Excel", std::string(enum_name(KeyPanelCompareRM::SUMMARY_EXCEL)),
                summary != nullptr && summary->is_bool() && summary->as_bool());
  OneField::fill(sizer, panel);
}

FieldRules PanelCompareRM::get_field_rules() const {
  // The check looks just for the sign: "area=name" passes and "area name" gets the message.
  return {{VALUE_KEY, FieldRule(false, std::nullopt, {}, [](std::string_view text) -> std::optional<std::string> {
             if (text.find('=') == std::string_view::npos) return std::string("Если указано, должно содержать знак =");
             return std::nullopt;
           })}};
}

// The rules of the single fields run first, and a failure there ends the check. What follows
// concerns the check box and the text together, which a rule bound to one key cannot express.
bool PanelCompareRM::validate_all_fields() {
  if (!PanelTask::validate_all_fields()) return false;
  // Brings the controls' state into the value, since the lines below judge the value and not the
  // controls.
  get_value_from_panel();
  const yaml::Node* summary = value.find(enum_name(KeyPanelCompareRM::SUMMARY_EXCEL));
  // A ticked summary is enough by itself, whatever the text holds.
  if (summary != nullptr && summary->is_bool() && summary->as_bool()) return true;
  const std::string_view task = text::strip(stored_text(value, VALUE_KEY));
  if (!task.empty() && task.find('=') != std::string_view::npos) return true;
  build_contents();  // judged from its values while unbuilt: made to show the mark
  if (text_ != nullptr) {
    const wxString tip = to_wx("Укажите задание для сравнения или включите «Сводная информация о файлах в Excel»");
    // The border may be absent, so the tip is also set on the field; with both set it appears over
    // the frame's edge as well as over the text.
    if (wxPanel* frame = validation_border(text_)) {
      frame->SetBackgroundColour(UIHelper::get_color("OFF"));
      frame->SetToolTip(tip);
      frame->Refresh();
    }
    text_->SetToolTip(tip);
  }
  return false;
}

// --- PanelGetTable

PanelGetTable::PanelGetTable(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  // Gives each key an empty text from the start, so the value has its full set of keys even if the
  // card is never opened.
  for (const KeysPrintTable key : enum_members<KeysPrintTable>()) value.set(enum_name(key), std::string());
}

PanelType PanelGetTable::panel_type() {
  return card_type<PanelGetTable>("PanelGetTable", NamePanelEdit::GET_TABLE, {"edit"}, PanelCategory::analysis);
}

void PanelGetTable::fill(wxSizer* sizer, wxWindow* panel) {
  auto* table_row = new wxBoxSizer(wxHORIZONTAL);
  add_label(panel, table_row, "Таблица:", wxRIGHT);
  StyledInputOptions table;
  for (const rastr::ParametersPrint& preset : rastr::print_parameters()) table.choices.push_back(preset.name);
  table.width = 150;
  table.height = 20;
  table.style = wxBORDER_NONE;
  // The cast relies on the wxComboBox class info passed in the call. Proportion 0 keeps the list
  // at its 150 width and leaves the rest of the row to the selection field.
  auto* name_table = static_cast<wxComboBox*>(
      add_input(*this, panel, table_row, enum_name(KeysPrintTable::NAME_TABLE), wxCLASSINFO(wxComboBox), table, 0));
  add_label(panel, table_row, "Выборка:");
  add_input(*this, panel, table_row, enum_name(KeysPrintTable::CHOICE), wxCLASSINFO(wxTextCtrl), {});
  sizer->Add(table_row, 0, wxEXPAND | wxALL, BORDER);

  // Captures by reference, which is fine because it is called only within fill(). The key ties the
  // row to the stored value, to its rule and to apply_preset().
  const auto add_row = [&](const std::string& label, KeysPrintTable key, const std::string& tooltip = {}) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    add_label(panel, row, label, wxRIGHT);
    StyledInputOptions options;
    options.tooltip = tooltip;
    add_input(*this, panel, row, enum_name(key), wxCLASSINFO(wxTextCtrl), options);
    sizer->Add(row, 0, wxEXPAND | wxALL, BORDER);
  };
  add_row("Параметры:", KeysPrintTable::PARAMETERS);
  sizer->Add(new wxStaticLine(panel), 0, wxEXPAND | wxALL, BORDER);
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Сводная таблица.")), 0, wxALL, BORDER);
  add_row("Параметры строк:", KeysPrintTable::PIVOT_ROWS);
  add_row("Параметры столбцов:", KeysPrintTable::PIVOT_COLUMNS);
  add_row("Параметры значений:", KeysPrintTable::PIVOT_DATA, "Указать поля числового типа");
  // Only a pick from the list fills the fields; typing a name does not.
  name_table->Bind(wxEVT_COMBOBOX, [this, name_table](wxCommandEvent& event) {
    apply_preset(from_wx(name_table->GetStringSelection()));
    event.Skip();
  });
}

// Overwrites the five dependent fields, including anything typed there, and leaves the table name
// alone. Only the controls change here; the value follows when the panel is next read.
void PanelGetTable::apply_preset(const std::string& table) {
  const auto& presets = rastr::print_parameters();
  const auto found = std::find_if(presets.begin(), presets.end(),
                                  [&](const rastr::ParametersPrint& preset) { return preset.name == table; });
  // A name without a preset uses this blank one, so all five fields are cleared rather than
  // keeping the texts of the table picked before. Both branches below are const objects of one
  // type, so the reference binds without a copy and `none` has to live as long as it.
  const rastr::ParametersPrint none{table, {}, {}, {}, {}, {}};
  const rastr::ParametersPrint& preset = found != presets.end() ? *found : none;
  set_text(field_of(*this, enum_name(KeysPrintTable::CHOICE)), preset.choice);
  set_text(field_of(*this, enum_name(KeysPrintTable::PARAMETERS)), preset.fields);
  set_text(field_of(*this, enum_name(KeysPrintTable::PIVOT_ROWS)), preset.pivot_rows);
  set_text(field_of(*this, enum_name(KeysPrintTable::PIVOT_COLUMNS)), preset.pivot_columns);
  set_text(field_of(*this, enum_name(KeysPrintTable::PIVOT_DATA)), preset.pivot_data);
}

// The pivot fields have no entry here, so this card adds no check of its own for them.
FieldRules PanelGetTable::get_field_rules() const {
  return {{std::string(enum_name(KeysPrintTable::NAME_TABLE)), FieldRule(true)},
          {std::string(enum_name(KeysPrintTable::CHOICE)), SELECTION_RULE()},
          {std::string(enum_name(KeysPrintTable::PARAMETERS)), FieldRule(true)}};
}

// --- PanelImportFromRM

PanelImportFromRM::PanelImportFromRM(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  // The blanks must come before set_fresh_values(); run after it, this loop would wipe whatever
  // that call had stored.
  for (const KeyPanelImportRM key : enum_members<KeyPanelImportRM>()) value.set(enum_name(key), std::string());
  set_fresh_values(value, FRESH_KEY_PANEL_IMPORT_RM);
}

PanelType PanelImportFromRM::panel_type() {
  return card_type<PanelImportFromRM>("PanelImportFromRM", NamePanelCommon::IMPORT_FROM_RM, ALL_MODULES,
                                      PanelCategory::modify);
}

void PanelImportFromRM::fill(wxSizer* sizer, wxWindow* panel) {
  StyledPickerOptions picker;
  picker.message = "Выбор файла для импорта";
  picker.wildcard = "Файлы rg2, rst|*.rg2;*.rst|Все файлы |*.*";
  auto [path, path_frame] = create_styled_picker(panel, wxCLASSINFO(wxFilePickerCtrl), picker);
  // The picker does not go through add_input(), so its stored path is set by hand here and the
  // control is registered in widgets by hand below. Without that registration field_of() would not
  // find it.
  static_cast<wxFilePickerCtrl*>(path)->SetPath(to_wx(stored_text(value, enum_name(KeyPanelImportRM::PATH))));
  sizer->Add(path_frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(std::string(enum_name(KeyPanelImportRM::PATH)), path);

  auto* table_row = new wxBoxSizer(wxHORIZONTAL);
  add_label(panel, table_row, "Таблица:", wxRIGHT);
  StyledInputOptions table;
  for (const rastr::ParametersImport& preset : rastr::all_set_parameters()) table.choices.push_back(preset.name);
  table.width = 150;
  table.height = 20;
  auto* table_field = static_cast<wxComboBox*>(
      add_input(*this, panel, table_row, enum_name(KeyPanelImportRM::TABLE), wxCLASSINFO(wxComboBox), table, 0));
  add_label(panel, table_row, "Выборка:");
  add_input(*this, panel, table_row, enum_name(KeyPanelImportRM::CHOICE), wxCLASSINFO(wxTextCtrl), {});
  StyledInputOptions merger;
  // Sized by its entries: at 110 x 20 the theme cuts the longest one.
  merger.choices.assign(IMPORT_RM_MERGER_CHOICES.begin(), IMPORT_RM_MERGER_CHOICES.end());
  auto* merger_field =
      add_input(*this, panel, table_row, enum_name(KeyPanelImportRM::MERGER), wxCLASSINFO(wxChoice), merger, 0);
  if (auto* choice = wxDynamicCast(merger_field, wxChoice)) {
    // Selects an entry only on a match. A stored type the list lacks is handled by
    // update_fields(), which remembers it in unfit_merger_.
    choice->SetStringSelection(to_wx(stored_text(value, enum_name(KeyPanelImportRM::MERGER))));
    // wxEVT_CHOICE comes from a pick by the user and not from SetStringSelection, which is why
    // apply_preset() clears unfit_merger_ itself. After a pick the old unfit type must not return.
    choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
      unfit_merger_.clear();
      event.Skip();
    });
  }
  sizer->Add(table_row, 0, wxEXPAND | wxALL, BORDER);

  add_label(panel, sizer, "Параметры:", wxLEFT | wxTOP);
  add_multiline(*this, panel, sizer, enum_name(KeyPanelImportRM::PARAMETERS), -1);
  add_label(panel, sizer, "Условие выполнения:", wxLEFT | wxTOP);
  wxTextCtrl* condition = add_multiline(*this, panel, sizer, enum_name(KeyPanelImportRM::CONDITION), -1);
  widget_with_menu_paste_text = condition;
  bind_example_menu(*this, condition);
  table_field->Bind(wxEVT_COMBOBOX, [this, table_field](wxCommandEvent& event) {
    apply_preset(from_wx(table_field->GetStringSelection()));
    event.Skip();
  });
}

ContextMenu PanelImportFromRM::context_menu() const { return {condition_menu()}; }

// A name without a preset clears the parameters and the selection and falls back to the UPDATE
// merge type. The path and the condition are not part of a preset and stay as they are.
void PanelImportFromRM::apply_preset(const std::string& table) {
  const auto& presets = rastr::all_set_parameters();
  const auto found = std::find_if(presets.begin(), presets.end(),
                                  [&](const rastr::ParametersImport& preset) { return preset.name == table; });
  set_text(field_of(*this, enum_name(KeyPanelImportRM::PARAMETERS)), found != presets.end() ? found->fields : "");
  set_text(field_of(*this, enum_name(KeyPanelImportRM::CHOICE)), found != presets.end() ? found->choice : "");
  const rastr::KeyMerger merger = found != presets.end() ? found->merger : rastr::KeyMerger::UPDATE;
  if (auto* choice = wxDynamicCast(field_of(*this, enum_name(KeyPanelImportRM::MERGER)), wxChoice))
    choice->SetStringSelection(to_wx(std::string(enum_value(merger))));
  unfit_merger_.clear();
}

FieldRules PanelImportFromRM::get_field_rules() const {
  return {{std::string(enum_name(KeyPanelImportRM::PATH)), FieldRule(true)},
          {std::string(enum_name(KeyPanelImportRM::TABLE)), FieldRule(true, std::nullopt, {}, no_semicolon)},
          {std::string(enum_name(KeyPanelImportRM::CHOICE)), SELECTION_RULE()},
          {std::string(enum_name(KeyPanelImportRM::MERGER)),
           FieldRule(true, std::nullopt, {}, [](std::string_view text) -> std::optional<std::string> {
             // The text must equal an entry exactly, so an unfit type handed on by
             // _get_field_value() is refused here.
             if (std::find(IMPORT_RM_MERGER_CHOICES.begin(), IMPORT_RM_MERGER_CHOICES.end(), text) !=
                 IMPORT_RM_MERGER_CHOICES.end())
               return std::nullopt;
             return std::string("Выберите тип вставки: Обновить, Загрузить, Присоединить, Объединить");
           })},
          {std::string(enum_name(KeyPanelImportRM::PARAMETERS)), FieldRule(false, std::nullopt, {}, no_semicolon)}};
}

// A stored merge type the list does not offer selects nothing there and stays the value, so that
// its rule refuses it rather than the card taking another type silently.
std::string PanelImportFromRM::_get_field_value(const std::string& key) const {
  std::string shown = PanelTask::_get_field_value(key);
  // With a stored type "abc" that the list lacks, the control shows nothing and the base answers
  // an empty text; "abc" is returned instead, so the rule judges the real value.
  if (key == enum_name(KeyPanelImportRM::MERGER) && shown.empty()) return unfit_merger_;
  return shown;
}

void PanelImportFromRM::update_fields() {
  const std::string key(enum_name(KeyPanelImportRM::MERGER));
  const std::string merger = stored_text(value, key);
  const bool fits = std::find(IMPORT_RM_MERGER_CHOICES.begin(), IMPORT_RM_MERGER_CHOICES.end(), merger) !=
                    IMPORT_RM_MERGER_CHOICES.end();
  // Set before the base update, so that any read of the field during it already sees the unfit
  // type. A fitting type resets it, which drops a leftover from an earlier value.
  unfit_merger_ = fits ? std::string() : merger;
  PanelTask::update_fields();
  // An unmatched text does not by itself remove the entry selected earlier, so the selection is
  // cleared explicitly and the field checked again to refresh its mark. An unbuilt card has no
  // control and skips this.
  if (auto* choice = wxDynamicCast(field_of(*this, key), wxChoice); choice != nullptr && !fits) {
    choice->SetSelection(wxNOT_FOUND);
    _validate_field(key);
  }
}

void PanelImportFromRM::get_value_from_panel() {
  PanelTask::get_value_from_panel();
  const std::string key(enum_name(KeyPanelImportRM::MERGER));
  // Puts the unfit type back if reading the panel left the key empty, so saving an untouched card
  // does not lose it. A non-empty type read from the list wins.
  if (stored_text(value, key).empty() && !unfit_merger_.empty()) value.set(key, unfit_merger_);
}

}  // namespace velto::gui
