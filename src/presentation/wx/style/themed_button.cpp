/*
 * Draws a button by hand and turns mouse and key input into a wxEVT_BUTTON. A mouse click is a
 * press and a release joined by pressed_ and the mouse capture; keys go straight to click().
 * Painting reads the current colours, font, label and bitmap each time, so a change to them shows
 * once the button is repainted.
 */
#include "presentation/wx/style/themed_button.h"

#include <wx/dcbuffer.h>

#include "presentation/wx/style/ui_spacing.h"

namespace velto::gui {
namespace {

// Halfway between the text and the background: the label of a disabled button.
wxColour faded(const wxColour& text, const wxColour& background) {
  // The sums are computed as int, so two channels of 255 do not overflow; 240 on 40 gives 140.
  return wxColour(static_cast<unsigned char>((text.Red() + background.Red()) / 2),
                  static_cast<unsigned char>((text.Green() + background.Green()) / 2),
                  static_cast<unsigned char>((text.Blue() + background.Blue()) / 2));
}

}  // namespace

ThemedButton::ThemedButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                           const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
  // wxAutoBufferedPaintDC requires this style; the background is then drawn in on_paint alone,
  // without a separate erase that would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetLabel(label);
  SetInitialSize(size);
  Bind(wxEVT_PAINT, &ThemedButton::on_paint, this);
  Bind(wxEVT_LEFT_DOWN, &ThemedButton::on_left_down, this);
  // The second press of a fast pair arrives as a double click, not as a left-down; without this
  // binding that click would be lost.
  Bind(wxEVT_LEFT_DCLICK, &ThemedButton::on_left_down, this);
  Bind(wxEVT_LEFT_UP, &ThemedButton::on_left_up, this);
  Bind(wxEVT_KEY_DOWN, &ThemedButton::on_key, this);
  // wxWidgets demands a handler for lost capture from a window that captures the mouse. The press
  // is forgotten, so a later release does not click.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { pressed_ = false; });
}

bool ThemedButton::Enable(bool enable) {
  const bool changed = wxControl::Enable(enable);
  // The label colour depends on the enabled state, so a change needs a repaint.
  if (changed) Refresh();
  return changed;
}

void ThemedButton::SetBitmap(const wxBitmap& bitmap) {
  bitmap_ = bitmap;
  // The cached best size was measured with the former picture.
  InvalidateBestSize();
  Refresh();
}

wxSize ThemedButton::DoGetBestClientSize() const {
  wxClientDC dc(const_cast<ThemedButton*>(this));
  dc.SetFont(GetFont());
  wxSize text = dc.GetMultiLineTextExtent(GetLabelText());
  if (bitmap_.IsOk()) {
    text.x += bitmap_.GetWidth() + UISpacing::BUTTON_PADDING;
    text.y = std::max(text.y, bitmap_.GetHeight());
  }
  // Without a picture, a 50 × 16 text gives 50 + 24 = 74 wide and max(16 + 12, 32) = 32 high.
  return wxSize(text.x + 4 * UISpacing::BUTTON_PADDING, std::max(text.y + 2 * UISpacing::BUTTON_PADDING,
                                                                 UISpacing::BUTTON_MIN_HEIGHT));
}

void ThemedButton::on_paint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxColour background = GetBackgroundColour();
  dc.SetBackground(wxBrush(background));
  dc.Clear();
  dc.SetFont(GetFont());
  dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : faded(GetForegroundColour(), background));
  if (bitmap_.IsOk()) {
    dc.DrawLabel(GetLabelText(), bitmap_, GetClientRect(), wxALIGN_CENTER);
  } else {
    dc.DrawLabel(GetLabelText(), GetClientRect(), wxALIGN_CENTER);
  }
}

void ThemedButton::on_left_down(wxMouseEvent&) {
  if (!IsEnabled()) return;
  pressed_ = true;
  // With the capture held, the release arrives here even when the mouse has left the button.
  if (!HasCapture()) CaptureMouse();
}

void ThemedButton::on_left_up(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  // Capture and pressed_ are reset before click(), whose handler may open a dialog. A release
  // outside the button cancels the press.
  const bool was_pressed = pressed_;
  pressed_ = false;
  if (was_pressed && IsEnabled() && GetClientRect().Contains(event.GetPosition())) click();
}

void ThemedButton::on_key(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (IsEnabled() && (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
    click();
    return;
  }
  event.Skip();
}

void ThemedButton::click() {
  wxCommandEvent event(wxEVT_BUTTON, GetId());
  event.SetEventObject(this);
  ProcessWindowEvent(event);
}

}  // namespace velto::gui
