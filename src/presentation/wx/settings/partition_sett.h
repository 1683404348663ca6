#pragma once
// A partition of the settings window: it builds the widgets of one settings section on its page and
// writes that section back into the user settings.

#include <string>
#include <string_view>
#include <utility>

#include "presentation/wx/fields/wx_common.h"

class wxFilePickerCtrl;
class wxSizer;
class wxSpinCtrl;
class wxWindow;

namespace velto::gui {

class PartitionSett : public WxCommon {
 public:
  // `tab_key`: the partition key, which is also the settings section written.
  explicit PartitionSett(std::string tab_key) : tab_key_(std::move(tab_key)) {}

  const std::string& tab_key() const { return tab_key_; }

  // Builds the partition's widgets into `sizer` on the scrolled page `panel`.
  virtual void add_panel(wxSizer* sizer, wxWindow* panel) = 0;
  // Stores this partition alone and writes settings.yaml.
  virtual void save_set() { persist_partition(true); }

  // Reads the widgets into `value` and replaces the section by it; `save_to_yaml` writes the file.
  void persist_partition(bool save_to_yaml);

  // The search label of a widget: its registered label, else its field key.
  std::string search_label(const std::string& widget_key) const;

 protected:
  // Widgets the section does not store (the general partition's theme choice).
  virtual bool stores(const std::string& widget_key) const { return !widget_key.empty(); }

  // Registers a widget under its field key with its search label.
  void keep(const std::string& widget_key, wxWindow* widget, std::string search_label);
  // A label and a whole-number spin box in a row, added to the sizer with 2 pixels around; the
  // spin box is registered under `widget_key`.
  wxSpinCtrl* add_spin_row(wxWindow* panel, wxSizer* sizer, std::string_view label, const std::string& widget_key,
                           int min, int max, long value, int min_width = -1, int gap = 4,
                           std::string_view tooltip = {}, std::string search_label = {});
  // A themed file picker showing `path`, its browse button "Выбор файла", registered under
  // `widget_key`; the caller places it.
  wxFilePickerCtrl* make_file_picker(wxWindow* panel, const std::string& widget_key, std::string_view dialog_title,
                                     std::string_view wildcard, const std::string& path, std::string search_label);

 private:
  std::string tab_key_;
};

}  // namespace velto::gui
