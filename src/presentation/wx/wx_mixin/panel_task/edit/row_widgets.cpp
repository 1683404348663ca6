/*
 * Implements the row widgets as static texts that react to the mouse, plus the width fitting for
 * text fields. The buttons and the star turn a left click into an ordinary command event, so
 * editors bind to them as to native controls. A dot keeps the last line it was given and restarts
 * a one-shot timer on each change; when the timer fires, the subclass decides how the line is
 * shown. Visibility and state are expressed through the foreground colour, so a change of look
 * never moves the neighbouring widgets.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <exception>

#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

constexpr int DOT_DELAY_MS = 300;
constexpr int ICON_MIN_W = 24;
constexpr int DOT_MIN_W = 18;

void set_row_tip(wxWindow* window, const std::string& tooltip) {
  if (tooltip.empty())
    window->UnsetToolTip();
  else
    window->SetToolTip(to_wx(tooltip));
}

}  // namespace

// Measures the text, or the hint if there is no text; with neither, the field gets min_w. At the
// default minimum of 46, a text 30 px wide gives 36 and so stays at 46, while one of 100 px gives
// 106.
void auto_size(wxTextCtrl* field, int min_w) {
  wxString reference = field->GetValue();
  if (reference.empty()) reference = field->GetHint();
  if (reference.empty()) {
    field->SetMinSize(wxSize(min_w, -1));
    return;
  }
  field->InvalidateBestSize();
  const int width = field->GetTextExtent(reference).GetWidth();
  field->SetMinSize(wxSize(std::max(width + FIELD_PAD, min_w), -1));
}

// --- IconBtn

IconBtn::IconBtn(wxWindow* parent, const std::string& label, const std::string& tooltip, const wxColour& row_bg)
    : wxStaticText(parent, wxID_ANY, to_wx(" " + label + " "), wxDefaultPosition, wxDefaultSize,
                   wxALIGN_CENTRE_HORIZONTAL),
      visible_colour_(UIHelper::get_color("TEXT_PRIMARY")),
      row_bg_(row_bg) {
  SetFont(UIFonts::small());
  set_row_tip(this, tooltip);
  SetCursor(wxCursor(wxCURSOR_HAND));
  // Measured after SetFont, because the best size depends on the font.
  SetMinSize(wxSize(std::max(ICON_MIN_W, GetBestSize().GetWidth()), -1));
  SetBackgroundColour(row_bg_);
  // Glyph and background share one colour, so the button starts invisible but still takes up its
  // place in the row.
  SetForegroundColour(row_bg_);
  Bind(wxEVT_LEFT_DOWN, &IconBtn::on_left_down, this);
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
    if (shown_) {
      SetForegroundColour(UIHelper::get_color("BUTTON_PRIMARY_HOVER"));
      Refresh();
    }
    event.Skip();
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
    if (shown_) {
      SetForegroundColour(visible_colour_);
      Refresh();
    }
    event.Skip();
  });
}

void IconBtn::set_shown(bool visible) {
  shown_ = visible;
  SetForegroundColour(visible ? visible_colour_ : row_bg_);
  Refresh();
}

// A hidden glyph has to follow the new background, or it would become visible; a shown one keeps
// its colour.
void IconBtn::update_bg(const wxColour& row_bg) {
  row_bg_ = row_bg;
  SetBackgroundColour(row_bg);
  if (!shown_) SetForegroundColour(row_bg);
  Refresh();
}

// A hidden button still receives mouse events, so the click is dropped here. The handlers run
// synchronously inside ProcessEvent, which is why the row editor postpones deleting the row that
// owns the button.
void IconBtn::on_left_down(wxMouseEvent& event) {
  if (!shown_) return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  GetEventHandler()->ProcessEvent(click);
  event.Skip();
}

// The colour can be replaced after the base constructor has run because the button is still
// hidden; it first appears with set_shown(true).
DelBtn::DelBtn(wxWindow* parent, const wxColour& row_bg) : IconBtn(parent, "×", "Удалить", row_bg) {
  visible_colour_ = UIHelper::get_color("OFF");
}

// --- RowDot

RowDot::RowDot(wxWindow* parent) : wxStaticText(parent, wxID_ANY, " ● "), timer_(this) {
  SetFont(UIFonts::small());
  SetMinSize(wxSize(std::max(DOT_MIN_W, GetBestSize().GetWidth()), -1));
  SetCursor(wxCursor(wxCURSOR_HAND));
  Bind(wxEVT_TIMER, &RowDot::on_timer, this, timer_.GetId());
  show_idle();
}

// The line is stored even while the dot is disabled, so that set_disabled(false) can check the
// latest text.
void RowDot::schedule(const std::string& line) {
  line_ = line;
  if (disabled_) return;
  start_check();
}

// Any pending check is cancelled first, so it cannot paint over the disabled look. Enabling again
// goes through the usual delay if a line is stored.
void RowDot::set_disabled(bool flag) {
  disabled_ = flag;
  timer_.Stop();
  if (flag)
    show_disabled();
  else if (!line_.empty())
    start_check();
  else
    show_idle();
}

void RowDot::reset() {
  timer_.Stop();
  disabled_ = false;
  show_idle();
}

void RowDot::show_idle() { show(UIHelper::get_color("TEXT_SECONDARY"), {}); }

void RowDot::show(const wxColour& colour, const std::string& tooltip) {
  SetForegroundColour(colour);
  set_row_tip(this, tooltip);
  Refresh();
}

// Restarting the timer merges quick edits: changes at 0, 100 and 250 ms lead to a single check at
// about 550 ms.
void RowDot::start_check() {
  timer_.Stop();
  timer_.StartOnce(DOT_DELAY_MS);
}

void RowDot::on_timer(wxTimerEvent&) {
  if (disabled_) return;
  // A line of blanks counts as empty and shows the idle look without reaching the subclass.
  const std::string line(text::strip(line_));
  if (line.empty())
    show_idle();
  else
    show_checked(line);
}

// --- StatusDot

StatusDot::StatusDot(wxWindow* parent) : RowDot(parent) {}

// A parser exception counts as "not recognised", so half-typed input leaves the dot grey instead
// of breaking the timer handler.
void StatusDot::show_checked(const std::string& line) {
  bool recognised = false;
  try {
    recognised = rastr::RecognizeCommand(line).recognised();
  } catch (const std::exception&) {
  }
  look_ = recognised ? Look::recognised : Look::idle;
  if (recognised)
    show(CLR_DOT_OK, "Нажмите для комментирования строки");
  else
    show_idle();
}

void StatusDot::show_disabled() {
  look_ = Look::disabled;
  show(UIHelper::get_color("OFF"), "Строка закомментирована.\nНажмите для активации.");
}

// --- StarToggle

StarToggle::StarToggle(wxWindow* parent) : wxStaticText(parent, wxID_ANY, " ✱ ") {
  SetFont(UIFonts::body());
  SetCursor(wxCursor(wxCURSOR_HAND));
  SetToolTip(to_wx("Расширенный режим команды (*)"));
  recolour();
  Bind(wxEVT_LEFT_DOWN, &StarToggle::on_left_down, this);
}

// Sets the state without emitting an event, so filling a row by program does not look like a
// user's click.
void StarToggle::SetValue(bool flag) {
  on_ = flag;
  recolour();
}

void StarToggle::recolour() {
  SetForegroundColour(UIHelper::get_color(on_ ? "TEXT_PRIMARY" : "TEXT_SECONDARY"));
  Refresh();
}

void StarToggle::on_left_down(wxMouseEvent& event) {
  // The state flips before the event goes out, so a handler sees the new value both in GetValue()
  // and in the event's integer.
  on_ = !on_;
  recolour();
  wxCommandEvent toggled(wxEVT_CHECKBOX, GetId());
  toggled.SetEventObject(this);
  toggled.SetInt(on_ ? 1 : 0);
  GetEventHandler()->ProcessEvent(toggled);
  event.Skip();
}

}  // namespace velto::gui
