#pragma once
// The small widgets the row editors draw their rows with: a field width that follows its text,
// glyph buttons that show only while the pointer is over their row, the debounced status dot of a
// row and the star toggle of a command.

#include <wx/colour.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <string>

class wxTextCtrl;
class wxWindow;

namespace velto::gui {

inline constexpr int MIN_FIELD_W = 46;
inline constexpr int FIELD_PAD = 6;
inline const wxColour CLR_DOT_OK(76, 175, 80);
inline const wxColour CLR_FIELD_ERROR(255, 205, 210);

// The minimum width of a single-line field fitted to its text, or to its hint when it is empty.
void auto_size(wxTextCtrl* field, int min_w = MIN_FIELD_W);

// The pieces every editor row is made of: borderless fields sized to their text and grey marks
// ("{", "#", ...) between them.
wxTextCtrl* make_row_field(wxWindow* row, const std::string& hint);
wxStaticText* make_row_mark(wxWindow* row, const std::string& mark);
// The field's text without surrounding blanks.
std::string field_text(const wxTextCtrl* field);
// An empty tip removes the tooltip.
void set_tip(wxWindow* window, const std::string& tip);
// Shows or hides only on a change, so that an unchanged row is not laid out again.
void show_if_changed(wxWindow* window, bool flag);

// A glyph that acts as a button (wxEVT_BUTTON with its id) while shown; hidden it keeps its place
// drawn in the row's background.
class IconBtn : public wxStaticText {
 public:
  IconBtn(wxWindow* parent, const std::string& label, const std::string& tooltip, const wxColour& row_bg);

  void set_shown(bool visible);
  bool shown() const { return shown_; }
  void update_bg(const wxColour& row_bg);

 protected:
  wxColour visible_colour_;

 private:
  void on_left_down(wxMouseEvent& event);

  wxColour row_bg_;
  bool shown_ = false;
};

class DelBtn final : public IconBtn {
 public:
  DelBtn(wxWindow* parent, const wxColour& row_bg);
};

// The dot before a row: grey while idle, checked 300 ms after the last change, red while the row is
// commented out. Subclasses say what a check shows.
class RowDot : public wxStaticText {
 public:
  explicit RowDot(wxWindow* parent);

  void schedule(const std::string& line);
  void set_disabled(bool flag);
  void reset();
  bool disabled_mode() const { return disabled_; }
  bool pending() const { return timer_.IsRunning(); }

 protected:
  virtual void show_checked(const std::string& line) = 0;
  virtual void show_disabled() = 0;
  void show_idle();
  void show(const wxColour& colour, const std::string& tooltip);

 private:
  void start_check();
  void on_timer(wxTimerEvent& event);

  std::string line_;
  wxTimer timer_;
  bool disabled_ = false;
};

// The command editor's dot: green when the line parses as a command line.
class StatusDot final : public RowDot {
 public:
  explicit StatusDot(wxWindow* parent);

  enum class Look { idle, recognised, disabled };
  Look look() const { return look_; }

 protected:
  void show_checked(const std::string& line) override;
  void show_disabled() override;

 private:
  Look look_ = Look::idle;
};

// " ✱ ": on or off; a click flips it and emits wxEVT_CHECKBOX with the new state.
class StarToggle final : public wxStaticText {
 public:
  explicit StarToggle(wxWindow* parent);

  bool GetValue() const { return on_; }
  void SetValue(bool flag);

 private:
  void recolour();
  void on_left_down(wxMouseEvent& event);

  bool on_ = false;
};

}  // namespace velto::gui
