#pragma once
// The command field at the start of a command row, with an arrow that opens the list of every
// command with a search and, beside it, the examples of the highlighted command.

#include <wx/panel.h>
#include <wx/weakref.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/edit/top_popup.h"

class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace velto::gui {

class CmdSelector final : public wxPanel {
 public:
  CmdSelector(wxWindow* parent, std::function<void()> on_change, std::function<void(const std::string&)> on_example_insert);

  std::string GetValue() const;
  // Sets the text without calling on_change.
  void SetValue(const std::string& text);
  bool SetBackgroundColour(const wxColour& colour) override;
  void SetToolTip(const std::string& text);
  void UnsetToolTip();
  void set_error(bool flag);
  bool error() const { return error_; }
  void set_arrow_shown(bool flag);
  void set_text_colour(const wxColour& colour);

  wxTextCtrl* field() const { return field_; }
  wxStaticText* arrow() const { return arrow_; }

  // From the pop-up.
  void choose(const std::string& name);
  void insert_example(const std::string& line);
  // Opens a new pop-up below the selector.
  class CmdPopup* open_popup();

 private:
  void on_paint(wxPaintEvent& event);

  std::function<void()> on_change_;
  std::function<void(const std::string&)> on_example_insert_;
  wxTextCtrl* field_ = nullptr;
  wxStaticText* arrow_ = nullptr;
  wxColour background_;
  bool error_ = false;
  bool silenced_ = false;
  bool arrow_shown_ = true;
};

class CmdPopup final : public TopPopup {
 public:
  explicit CmdPopup(CmdSelector* selector);

  void Popup() override;

  wxTextCtrl* search() const { return search_; }
  wxListBox* commands() const { return commands_; }
  wxListBox* examples() const { return examples_; }
  const std::vector<std::string>& filtered() const { return filtered_; }

  // What the pointer and the keys do, also for tests.
  void hover(int index);
  void confirm();
  void choose_example(int index);
  void move_selection(int step);

 private:
  void apply_search();
  void select(int index);
  void load_examples(const std::string& name);

  wxWeakRef<CmdSelector> selector_;
  std::vector<std::string> filtered_;
  std::optional<int> hovered_;
  bool ready_ = false;
  wxTextCtrl* search_ = nullptr;
  wxListBox* commands_ = nullptr;
  wxListBox* examples_ = nullptr;
};

}  // namespace velto::gui
