/*
 * Builds labelled setting widgets and saves their values. add_spin_row and make_file_picker
 * register what they create through keep, and persist_partition later reads the registered widgets
 * into a mapping and hands it to USER under the tab's key. A widget that is not registered is
 * therefore neither saved nor found by search_label.
 */
#include "presentation/wx/settings/partition_sett.h"

#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// Fault durations are reals even when a widget gave a whole number or a text.
yaml::Node as_real_when_possible(const yaml::Node& node) {
  if (node.is_number()) return node.as_double();
  if (node.is_text()) {
    const std::string& text = node.as_text();
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Only a text consumed to its end counts: "0.12" becomes a number, while "0,12" stops at the
    // comma and stays a text, as does an empty one.
    if (error == std::errc() && end == text.data() + text.size()) return number;
  }
  return node;
}

}  // namespace

void PartitionSett::persist_partition(bool save_to_yaml) {
  WidgetMap stored;
  for (const auto& entry : widgets)
    if (stores(entry.first)) stored.push_back(entry);
  // Starting from an empty mapping drops keys left from an earlier save.
  value = yaml::Node::mapping();
  get_value_from_widgets(value, stored);
  // The keys are gathered first so that the mapping is not changed while its entries are being
  // walked.
  std::vector<std::string> durations;
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  for (const auto& [key, node] : value.entries())
    if (key.rfind("time_kz_", 0) == 0) durations.push_back(key);
  for (const std::string& key : durations) value.set(key, as_real_when_possible(value.at(key)));
  yaml::Node data = yaml::Node::mapping();
  data.set(tab_key_, value);
  USER.set_data_from_dict(data, save_to_yaml);
}

// The first non-empty label for the key wins; a key without one stands for itself.
std::string PartitionSett::search_label(const std::string& widget_key) const {
  for (const auto& [key, label] : widget_labels)
    if (key == widget_key && !label.empty()) return label;
  return widget_key;
}

// One entry goes into each list per call. Duplicates are not merged, so a key should be used once
// per tab.
void PartitionSett::keep(const std::string& widget_key, wxWindow* widget, std::string label) {
  widgets.emplace_back(widget_key, widget);
  widget_labels.emplace_back(widget_key, std::move(label));
}

wxSpinCtrl* PartitionSett::add_spin_row(wxWindow* panel, wxSizer* sizer, std::string_view label,
                                        const std::string& widget_key, int min, int max, long value, int min_width,
                                        int gap, std::string_view tooltip, std::string search_label) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* text = new wxStaticText(panel, wxID_ANY, to_wx(label));
  UIHelper::apply_dark_theme(text);
  row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
  row->AddSpacer(gap);
  // Clamped as long before the cast, so nothing is cut off: with a range of 1 to 100, a stored 500
  // starts at 100. The range needs min <= max.
  const int start = static_cast<int>(std::clamp<long>(value, min, max));
  auto* spin = new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min,
                              max, start);
  // The wish can widen the control but not squeeze it: 60 asked with a best width of 75 gives 75.
  // The -1 leaves the height alone.
  if (min_width > 0) spin->SetMinSize(wxSize(std::max(min_width, spin->GetBestSize().GetWidth()), -1));
  if (!tooltip.empty()) spin->SetToolTip(to_wx(tooltip));
  UIHelper::apply_dark_theme(spin);
  row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
  sizer->Add(row, 0, wxALL, BORDER_SIZER_DEFAULT);
  // An empty search label falls back to the visible one.
  keep(widget_key, spin, search_label.empty() ? std::string(label) : std::move(search_label));
  return spin;
}

wxFilePickerCtrl* PartitionSett::make_file_picker(wxWindow* panel, const std::string& widget_key,
                                                  std::string_view dialog_title, std::string_view wildcard,
                                                  const std::string& path, std::string label) {
  auto* picker = new wxFilePickerCtrl(panel, wxID_ANY, wxEmptyString, to_wx(dialog_title), to_wx(wildcard),
                                      wxDefaultPosition, wxDefaultSize, wxFLP_OPEN | wxFLP_USE_TEXTCTRL);
  // The button part may be null, hence the test.
  if (wxControl* button = picker->GetPickerCtrl()) button->SetLabel(to_wx(CHOICE_FILE_lABEL));
  UIHelper::apply_dark_theme(picker);
  // A path given at construction leaves the text empty for an existing file: set it once built.
  picker->SetPath(to_wx(path));
  keep(widget_key, picker, std::move(label));
  return picker;
}

}  // namespace velto::gui
