#pragma once
// One row of the filter editor: a condition in braces with an optional comment, a dot that checks
// the condition 300 ms after the last change and comments the row out on a click, and actions that
// show while the pointer is over the row. A stored line that cannot be written back unchanged is a
// kept row: it shows the line as it stands and writes it back verbatim.

#include <wx/colour.h>

#include <functional>
#include <optional>
#include <string>

#include "presentation/wx/wx_mixin/panel_task/edit/cond_examples.h"
#include "presentation/wx/wx_mixin/panel_task/edit/filter_line.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"

class wxBoxSizer;
class wxMouseEvent;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

namespace velto::gui {

class FilterCondPopup;

class FilterDot final : public RowDot {
 public:
  explicit FilterDot(wxWindow* parent);

  enum class Look { idle, valid, invalid, disabled };
  Look look() const { return look_; }

 protected:
  void show_checked(const std::string& condition) override;
  void show_disabled() override;

 private:
  Look look_ = Look::idle;
};

class FilterRow {
 public:
  FilterRow(wxWindow* parent, std::function<void()> on_change);
  FilterRow(const FilterRow&) = delete;
  FilterRow& operator=(const FilterRow&) = delete;

  // Nothing for a blank condition.
  std::optional<FilterData> to_data() const;
  void from_data(const FilterData& record);
  // The stored line of the row, nothing for a row without a condition.
  std::optional<std::string> to_line() const;
  void from_line(const FilterLine& line);
  bool is_empty() const;
  bool is_raw() const { return raw_; }
  bool disabled() const { return disabled_; }
  void update_blocks();
  void destroy();

  void toggle_disabled();
  void set_hover(bool on);
  void choose(const CondExample& example);
  FilterCondPopup* open_popup();

  wxPanel* panel = nullptr;
  FilterDot* dot = nullptr;
  wxStaticText* lbl_open = nullptr;
  wxTextCtrl* tc_cond = nullptr;
  wxStaticText* arrow = nullptr;
  wxStaticText* lbl_close = nullptr;
  wxStaticText* lbl_hash = nullptr;
  wxTextCtrl* tc_comment = nullptr;
  IconBtn* btn_up = nullptr;
  IconBtn* btn_dn = nullptr;
  IconBtn* btn_dup = nullptr;
  DelBtn* btn_del = nullptr;

 private:
  void bind_hover(wxWindow* window);
  void apply_look();
  void check();
  void changed();
  void on_condition_text();
  void relayout();

  std::function<void()> on_change_;
  wxBoxSizer* sizer_ = nullptr;
  bool has_condition_ = false;
  bool disabled_ = false;
  bool hover_ = false;
  bool suppress_ = false;
  bool raw_ = false;
};

}  // namespace velto::gui
