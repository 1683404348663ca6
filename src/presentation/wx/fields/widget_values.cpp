/*
 * Carries values between a YAML mapping and the widgets of a window, paired by key. Both
 * directions walk a chain of type tests, as each kind of control has its own way to get and set a
 * value, and both pass over buttons. Reading writes each value under the widget's key exactly as
 * listed. Loading also accepts a key in another letter case, logs keys that match no widget and
 * goes on with the rest.
 */
#include "presentation/wx/fields/widget_values.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/number_text.h"
#include "presentation/wx/style/format_radio_group.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& widget_values_logger() {
  static const auto instance = log::get("velto.presentation.wx.frame_common");
  return instance;
}

// A linear search by exact name; if a name occurs twice, the first entry wins.
wxWindow* find_widget(const WidgetMap& widgets, const std::string& key) {
  for (const auto& [name, widget] : widgets)
    if (name == key) return widget;
  return nullptr;
}

// Lowers the whole key before raising its first letter, so "OUTPUT_dir" becomes "Output_dir". A
// key that starts with anything but an ASCII letter keeps that first character.
std::string capitalised(const std::string& key) {
  std::string lower = text::ascii_lower(key);
  if (!lower.empty() && lower[0] >= 'a' && lower[0] <= 'z') lower[0] = static_cast<char>(lower[0] - 'a' + 'A');
  return lower;
}

// Changes ASCII letters only; the bytes of other UTF-8 characters lie outside a to z and pass
// through unchanged.
std::string upper(const std::string& key) {
  std::string result = key;
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// The key itself, else its lower-case, upper-case or capitalised form.
wxWindow* widget_for(const WidgetMap& widgets, const std::string& key) {
  // The exact key comes first, so a widget that matches it wins over one that differs in case. For
  // "Mode" the tries are "Mode", "mode", "MODE" and "Mode" again.
  for (const std::string& candidate : {key, text::ascii_lower(key), upper(key), capitalised(key)})
    if (wxWindow* widget = find_widget(widgets, candidate)) return widget;
  return nullptr;
}

bool is_button(wxWindow* widget) {
  return wxDynamicCast(widget, wxButton) != nullptr || dynamic_cast<ThemedButton*>(widget) != nullptr;
}

// Gives the text form used to fill text controls and to look up list items. Null, as well as a
// sequence or mapping, becomes an empty string, which clears a text field.
wxString text_of(const yaml::Node& node) {
  if (node.is_text()) return to_wx(node.as_text());
  if (node.is_null()) return {};
  if (node.is_bool()) return node.as_bool() ? "True" : "False";
  if (node.is_int()) return std::to_string(node.as_int());
  if (node.is_double()) return to_wx(text::float_repr(node.as_double()));
  return {};
}

// The match is case-sensitive, and a text that is not in the list leaves the selection as it was.
void select_text(wxListBox* list, const wxString& text) {
  const int index = list->FindString(text, true);
  if (index != wxNOT_FOUND) list->SetSelection(index);
}

// A template, because the choice, the radio box and the program's own radio group are handled as
// separate types that offer the same two calls. A text that matches no item leaves the current
// selection in place.
template <class Group>
void select_by_text(Group* group, const yaml::Node& node) {
  const int index = group->FindString(text_of(node));
  if (index != wxNOT_FOUND) group->SetSelection(index);
}

void set_plain_value(wxWindow* widget, const yaml::Node& node) {
  if (auto* check = wxDynamicCast(widget, wxCheckBox)) {
    // A number ticks the box unless it is zero, so 2 ticks it and 0 clears it. Text, null and
    // other kinds clear it too, whereas the spin controls below ignore a value that is not a
    // number.
    check->SetValue(node.is_bool() ? node.as_bool() : node.is_number() && node.as_double() != 0.0);
  } else if (auto* spin = wxDynamicCast(widget, wxSpinCtrl)) {
    if (node.is_number()) spin->SetValue(static_cast<int>(node.as_int()));
  } else if (auto* spin_double = wxDynamicCast(widget, wxSpinCtrlDouble)) {
    if (node.is_number()) spin_double->SetValue(node.as_double());
  }
}

// Counterpart of set_plain_value for the same three controls. Another kind of widget gives a
// default-constructed node, and the caller still stores it under the key.
yaml::Node plain_value(wxWindow* widget) {
  if (auto* check = wxDynamicCast(widget, wxCheckBox)) return check->GetValue();
  if (auto* spin = wxDynamicCast(widget, wxSpinCtrl)) return spin->GetValue();
  if (auto* spin_double = wxDynamicCast(widget, wxSpinCtrlDouble)) return spin_double->GetValue();
  return {};
}

}  // namespace

// Sets one key for each widget that is not a button. Keys of the node that have no widget are not
// touched here.
void get_value_from_widgets(yaml::Node& value, const WidgetMap& widgets) {
  for (const auto& [key, widget] : widgets) {
    if (is_button(widget)) continue;
    if (auto* file = wxDynamicCast(widget, wxFilePickerCtrl)) {
      value.set(key, from_wx(file->GetPath()));
    } else if (auto* folder = wxDynamicCast(widget, wxDirPickerCtrl)) {
      value.set(key, from_wx(folder->GetPath()));
    } else if (auto* list = wxDynamicCast(widget, wxListBox)) {
      // A list box gives a sequence even when one item or none is selected. The empty sequence
      // matters, as update_widgets takes it as the order to clear the selection.
      yaml::Node selected = yaml::Node::sequence();
      for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->IsSelected(static_cast<int>(i))) selected.push_back(from_wx(list->GetString(i)));
      value.set(key, std::move(selected));
    } else if (auto* text = wxDynamicCast(widget, wxTextCtrl)) {
      value.set(key, from_wx(text->GetValue()));
    } else if (auto* combo = wxDynamicCast(widget, wxComboBox)) {
      value.set(key, from_wx(combo->GetValue()));
    } else if (auto* choice = wxDynamicCast(widget, wxChoice)) {
      value.set(key, from_wx(choice->GetStringSelection()));
    } else if (auto* radio = wxDynamicCast(widget, wxRadioBox)) {
      // The label of the selected item is stored and not its index, so reordering the items does
      // not change the meaning of a saved value.
      value.set(key, from_wx(radio->GetStringSelection()));
    } else if (auto* group = dynamic_cast<FormatRadioGroup*>(widget)) {
      // wxDynamicCast relies on wxWidgets class information; dynamic_cast needs none, which suits
      // the program's own types.
      value.set(key, from_wx(group->GetStringSelection()));
    } else if (auto* composite = dynamic_cast<TextValueField*>(widget)) {
      value.set(key, composite->text_value());
    } else {
      value.set(key, plain_value(widget));
    }
  }
}

void update_widgets(const yaml::Node& value, const WidgetMap& widgets) {
  // Anything but a mapping has no keys to match, so every widget keeps its value.
  if (!value.is_mapping()) return;
  // The loop follows the entries of the node, so a widget whose key is absent keeps what it shows.
  for (const auto& [key, node] : value.entries()) {
    wxWindow* widget = widget_for(widgets, key);
    if (widget == nullptr) {
      std::string known;
      // Joins the widget names with ", " for the log, with no separator before the first.
      for (const auto& [name, unused] : widgets) known += (known.empty() ? "" : ", ") + name;
      VLOG_ERROR(widget_values_logger(), "Недопустимый ключ {}. Значение {} не может быть загружено. Допустимые ключи: {}", key,
                 from_wx(text_of(node)), known);
      // One unknown key does not stop the load; the remaining entries are still applied.
      continue;
    }
    if (is_button(widget)) continue;
    if (auto* file = wxDynamicCast(widget, wxFilePickerCtrl)) {
      file->SetPath(text_of(node));
    } else if (auto* folder = wxDynamicCast(widget, wxDirPickerCtrl)) {
      folder->SetPath(text_of(node));
    } else if (auto* list = wxDynamicCast(widget, wxListBox)) {
      if (node.is_sequence()) {
        // An empty sequence has no items to select, so the selection is cleared explicitly with
        // wxNOT_FOUND.
        if (node.empty()) list->SetSelection(wxNOT_FOUND);
        for (const yaml::Node& item : node.items()) select_text(list, text_of(item));
      } else {
        // A single value is accepted for a list box as well and is treated like a sequence of one
        // item.
        select_text(list, text_of(node));
      }
    } else if (auto* combo = wxDynamicCast(widget, wxComboBox)) {
      combo->SetValue(text_of(node));
    } else if (auto* choice = wxDynamicCast(widget, wxChoice)) {
      select_by_text(choice, node);
    } else if (auto* text = wxDynamicCast(widget, wxTextCtrl)) {
      text->SetValue(text_of(node));
    } else if (auto* radio = wxDynamicCast(widget, wxRadioBox)) {
      select_by_text(radio, node);
    } else if (auto* group = dynamic_cast<FormatRadioGroup*>(widget)) {
      select_by_text(group, node);
    } else if (auto* composite = dynamic_cast<TextValueField*>(widget)) {
      composite->set_text_value(from_wx(text_of(node)));
    } else {
      // Check boxes and spin controls end up here; other kinds of widget are left unchanged
      // without a log entry.
      set_plain_value(widget, node);
    }
  }
}

}  // namespace velto::gui
