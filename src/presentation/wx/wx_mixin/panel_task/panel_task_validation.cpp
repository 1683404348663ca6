// Live validation of a card's fields against the rules of its panel type.

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "core/text/strings.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// Every line cut at its first "#".
std::string without_comments(const std::string& text) {
  std::string result;
  std::size_t start = 0;
  bool first = true;
  // The `<=` lets a text that ends in a line break yield its last, empty line, so "a\n" comes back
  // unchanged. Line breaks are kept even where a whole line is a comment: "a#b\n#c\nd" becomes
  // "a\n\nd".
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line(text.data() + start, end - start);
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!first) result += '\n';
    result += line;
    first = false;
    start = end + 1;
  }
  return result;
}

// The text a rule field shows for its stored value, as its rule reads it; nothing when the value is no
// text, or a one-line field would not show it whole.
std::optional<std::string> shown_text(const yaml::Node* stored, const RuleText& field) {
  // A stored null counts as an empty text, but a missing value or one of another kind gives no
  // answer.
  if (stored == nullptr || !(stored->is_text() || stored->is_null())) return std::nullopt;
  const std::string text = stored->is_text() ? stored->as_text() : std::string();
  if (!field.lines && text.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  return field.comments ? without_comments(text) : text;
}

const FieldRule* rule_of(const FieldRules& rules, const std::string& key) {
  for (const auto& [name, rule] : rules)
    if (name == key) return &rule;
  return nullptr;
}

}  // namespace

std::string PanelTask::_get_field_value(const std::string& key) const {
  wxWindow* field = widget(key);
  if (field == nullptr) return {};
  if (auto* file = wxDynamicCast(field, wxFilePickerCtrl)) return from_wx(file->GetPath());
  if (auto* folder = wxDynamicCast(field, wxDirPickerCtrl)) return from_wx(folder->GetPath());
  // Only typed text and combo values lose their comments; a path or a choice that contains "#" is
  // read whole. An unknown key reads as an empty string, just like an empty field.
  if (auto* text = wxDynamicCast(field, wxTextCtrl)) return without_comments(from_wx(text->GetValue()));
  if (auto* combo = wxDynamicCast(field, wxComboBox)) return without_comments(from_wx(combo->GetValue()));
  if (auto* choice = wxDynamicCast(field, wxChoice)) return from_wx(choice->GetStringSelection());
  if (auto* paths = dynamic_cast<PathListPanel*>(field)) return from_wx(paths->GetValue());
  return {};
}

bool PanelTask::_validate_field(const std::string& key) {
  // Held in a local because rule_of returns a pointer into this list.
  const FieldRules rules = get_field_rules();
  const FieldRule* rule = rule_of(rules, key);
  if (rule == nullptr) return true;
  const std::optional<std::string> error = rule->validate(_get_field_value(key));
  wxWindow* field = widget(key);
  const auto border = rule_borders_.find(key);
  // A field whose rule came after the card was built is marked through its factory frame.
  wxPanel* frame = border != rule_borders_.end() ? border->second : (field ? validation_border(field) : nullptr);
  if (frame != nullptr) {
    frame->SetBackgroundColour(UIHelper::get_color(error ? "OFF" : "BORDER_LIGHT"));
    frame->Refresh();
  }
  if (field != nullptr) {
    // While the field fails, the error text replaces its tooltip; once it passes, its own tooltip
    // comes back. The frame gets the same text, so the border explains itself too.
    const wxString tip = to_wx(error ? *error : own_tooltip(field));
    field->SetToolTip(tip);
    if (frame != nullptr) frame->SetToolTip(tip);
  }
  return !error;
}

// Describes how each rule field turns its stored value into text, so that unbuilt cards of the
// same shape can be checked without controls. One field that cannot be described this way makes
// the whole result empty, and such cards are then built to be checked.
std::optional<std::vector<RuleText>> PanelTask::rule_texts() const {
  std::vector<RuleText> fields;
  for (const auto& [key, rule] : get_field_rules()) {
    wxWindow* field = widget(key);
    RuleText shown{key};
    if (auto* text = wxDynamicCast(field, wxTextCtrl)) {
      shown.comments = true;
      // A one-line field is recorded as such because shown_text refuses a stored value with line
      // breaks for it.
      shown.lines = text->IsMultiLine();
    } else if (wxDynamicCast(field, wxFilePickerCtrl) == nullptr && wxDynamicCast(field, wxDirPickerCtrl) == nullptr) {
      return std::nullopt;
    }
    // A type that shows or reads the field otherwise (a value rewritten, several widgets) is built to be
    // checked.
    const std::optional<std::string> expected = shown_text(value.find(key), shown);
    // The description is accepted only if it reproduces exactly what the real control reads at
    // this moment.
    if (!expected || *expected != _get_field_value(key)) return std::nullopt;
    fields.push_back(std::move(shown));
  }
  return fields;
}

// False means "not proven", not "invalid": the caller then builds the card and checks the real
// fields.
bool PanelTask::stored_values_pass() const {
  if (!unbuilt_shape_.rule_texts) return false;
  // Rules that differ from the built card's (they follow its fields' state or values) are left to it.
  const std::vector<RuleText>& fields = *unbuilt_shape_.rule_texts;
  const FieldRules rules = get_field_rules();
  if (rules.size() != fields.size()) return false;
  auto field = fields.begin();
  for (const auto& [key, rule] : rules) {
    // Rules and recorded fields are compared pairwise, so a different order counts as a different
    // set of rules.
    if (field->key != key) return false;
    const std::optional<std::string> text = shown_text(value.find(key), *field++);
    if (!text || rule.validate(*text)) return false;
  }
  return true;
}

bool PanelTask::validate_all_fields() {
  // Checking thousands of cards would otherwise make them all.
  if (!built_ && panel != nullptr && stored_values_pass()) return true;
  // Reached when the stored values fail or cannot be judged; the controls are needed to show the
  // errors.
  build_contents();
  bool valid = true;
  // _validate_field stands before `&& valid` so that it runs for each field. The other way round,
  // the first failure would leave later fields unmarked.
  for (const auto& [key, rule] : get_field_rules()) valid = _validate_field(key) && valid;
  return valid;
}

void PanelTask::run_initial_validation() {
  // An optional field left blank is skipped, while a required one is checked even when empty and
  // so shows its error from the start.
  for (const auto& [key, rule] : get_field_rules())
    if (rule.required() || !text::strip(_get_field_value(key)).empty()) _validate_field(key);
}

void PanelTask::register_live_validation() {
  for (const auto& [key, rule] : get_field_rules()) {
    wxWindow* field = widget(key);
    if (field == nullptr) continue;
    rule_borders_[key] = validation_border(field);
    // The handlers outlive this loop and its rule list, so they carry their own copy of the key.
    const std::string rule_key = key;
    // Skip is needed for the event to reach the edit handlers on `panel` and, for a lost focus,
    // the control's own processing.
    const auto validate_then_skip = [this, rule_key](wxEvent& event) {
      if (!self_destroy) _validate_field(rule_key);
      event.Skip();
    };
    if (auto* picker = wxDynamicCast(field, wxFilePickerCtrl)) {
      picker->Bind(wxEVT_FILEPICKER_CHANGED, validate_then_skip);
      // A path typed by hand is also checked when focus leaves the picker's text box, if it has
      // one.
      if (wxTextCtrl* text = picker->GetTextCtrl()) text->Bind(wxEVT_KILL_FOCUS, validate_then_skip);
    } else if (auto* folder = wxDynamicCast(field, wxDirPickerCtrl)) {
      folder->Bind(wxEVT_DIRPICKER_CHANGED, validate_then_skip);
      if (wxTextCtrl* text = folder->GetTextCtrl()) text->Bind(wxEVT_KILL_FOCUS, validate_then_skip);
    } else if (auto* text = wxDynamicCast(field, wxTextCtrl)) {
      // Plain text is checked on leaving the field, so a half-typed value is not marked as wrong.
      text->Bind(wxEVT_KILL_FOCUS, validate_then_skip);
    } else if (auto* combo = wxDynamicCast(field, wxComboBox)) {
      combo->Bind(wxEVT_COMBOBOX, validate_then_skip);
      combo->Bind(wxEVT_KILL_FOCUS, validate_then_skip);
    } else if (auto* choice = wxDynamicCast(field, wxChoice)) {
      choice->Bind(wxEVT_CHOICE, validate_then_skip);
    } else if (auto* paths = dynamic_cast<PathListPanel*>(field)) {
      // The path list reports changes through a callback instead of an event, so there is nothing
      // to skip.
      paths->wrap_on_paths_changed([this, rule_key] {
        if (!self_destroy) _validate_field(rule_key);
      });
    }
  }
}

}  // namespace velto::gui
