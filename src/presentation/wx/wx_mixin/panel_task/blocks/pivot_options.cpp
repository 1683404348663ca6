/*
 * Builds two check boxes and a warning text in one sizer and lets the first box decide which of
 * the other two is seen. The builder takes the start states from the stored values, registers both
 * boxes in the widget map and binds the click handler. Copies of the record share the same widget
 * pointers, so the host's copy and the handler's copy act on the same controls.
 */
#include "presentation/wx/wx_mixin/panel_task/blocks/pivot_options.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto::gui {
namespace {

// Only a stored boolean counts: a missing key, or a text or number under it, gives the field's
// default.
bool stored_or_default(const yaml::Node& value, const std::string& key, const PanelField& field) {
  const yaml::Node* stored = value.find(key);
  if (stored != nullptr && stored->is_bool()) return stored->as_bool();
  return field.default_value.is_on();
}

// The window and its sizer item are switched together, so a hidden item takes no room. The last
// argument makes the search go into nested sizers too. Without a container the window alone is
// switched.
void show_item(wxSizer* container, wxWindow* window, bool shown) {
  if (window == nullptr) return;
  window->Show(shown);
  if (container != nullptr) container->Show(window, shown, true);
}

}  // namespace

// Changes visibility only and does no layout, so the caller follows it with one. With native
// pivots on, the warning shows and the keep-source box hides; with them off, the reverse.
void PivotOptionsWidgets::update_visibility() {
  if (custom_pivot == nullptr) return;
  const bool native = custom_pivot->GetValue();
  // The card themes its texts after building them: the warning gets its red back here.
  if (warning_label != nullptr) warning_label->SetForegroundColour(*wxRED);
  show_item(container, save_source_data, !native);
  show_item(container, warning_label, native);
}

void PivotOptionsWidgets::relayout() {
  if (custom_pivot != nullptr) UIHelper::layout_parents(custom_pivot);
}

// Hiding keeps the ticks, so showing again brings back the item that fits the first box.
void PivotOptionsWidgets::show(bool shown) {
  show_item(container, custom_pivot, shown);
  if (shown) {
    update_visibility();
  } else {
    show_item(container, save_source_data, false);
    show_item(container, warning_label, false);
  }
  if (container != nullptr) {
    // The static box is a window of its own, not an item of the sizer: left alone, its frame and
    // title would stay on screen. For a plain box sizer the cast gives null.
    if (auto* box = dynamic_cast<wxStaticBoxSizer*>(container)) box->GetStaticBox()->Show(shown);
  }
}

PivotOptionsWidgets build_pivot_options_block(wxWindow* parent, const yaml::Node& value, WidgetMap& widgets,
                                              const std::string& key_custom, const PanelField& field_custom,
                                              const std::string& key_save, const PanelField& field_save,
                                              const std::optional<std::string>& box_label,
                                              std::function<void()> on_change) {
  PivotOptionsWidgets block;
  wxWindow* owner = parent;
  if (box_label) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, to_wx(*box_label));
    UIHelper::apply_dark_theme(box->GetStaticBox());
    // The controls become children of the static box itself, not of its sibling level, as wx
    // advises for a static box sizer.
    owner = box->GetStaticBox();
    block.container = box;
  } else {
    block.container = new wxBoxSizer(wxVERTICAL);
  }
  block.custom_pivot = new wxCheckBox(owner, wxID_ANY, to_wx(field_custom.label));
  block.custom_pivot->SetValue(stored_or_default(value, key_custom, field_custom));
  block.save_source_data = new wxCheckBox(owner, wxID_ANY, to_wx(field_save.label));
  block.save_source_data->SetValue(stored_or_default(value, key_save, field_save));
  block.warning_label = new wxStaticText(owner, wxID_ANY, to_wx(PIVOT_WARNING));
  UIHelper::apply_dark_theme(block.custom_pivot);
  UIHelper::apply_dark_theme(block.save_source_data);
  block.warning_label->SetForegroundColour(*wxRED);
  for (wxWindow* item : {static_cast<wxWindow*>(block.custom_pivot), static_cast<wxWindow*>(block.save_source_data),
                         static_cast<wxWindow*>(block.warning_label)})
    block.container->Add(item, 0, wxALL, BORDER);
  widgets.emplace_back(key_custom, block.custom_pivot);
  widgets.emplace_back(key_save, block.save_source_data);

  // Runs after the items are added, since the container can only switch items it already holds.
  block.update_visibility();
  block.relayout();
  // The record is copied into its host; the handler works on the widgets themselves.
  PivotOptionsWidgets handle = block;
  // The lambda is mutable because update_visibility is not const and would not be callable on a
  // const captured copy.
  block.custom_pivot->Bind(wxEVT_CHECKBOX, [handle, on_change = std::move(on_change)](wxCommandEvent& event) mutable {
    handle.update_visibility();
    // A given on_change takes the place of relayout, so the layout is then left to the caller.
    if (on_change)
      on_change();
    else
      handle.relayout();
    event.Skip();
  });
  return block;
}

}  // namespace velto::gui
