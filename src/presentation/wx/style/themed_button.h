#pragma once
// An owner-drawn button: it paints its own background and label, so that theme colours and hover
// colours show on every platform (GTK ignores the colours of native buttons), without bevel or focus
// mark. A click (mouse, or Space and Enter while focused) sends the usual button event.

#include <wx/bitmap.h>
#include <wx/control.h>

namespace velto::gui {

class ThemedButton final : public wxControl {
 public:
  ThemedButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

  // A picture drawn left of the label; an invalid bitmap removes it.
  void SetBitmap(const wxBitmap& bitmap);
  const wxBitmap& GetBitmap() const { return bitmap_; }

  bool AcceptsFocusFromKeyboard() const override { return IsEnabled(); }
  bool Enable(bool enable = true) override;

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  void on_paint(wxPaintEvent& event);
  void on_left_down(wxMouseEvent& event);
  void on_left_up(wxMouseEvent& event);
  void on_key(wxKeyEvent& event);
  void click();

  bool pressed_ = false;
  wxBitmap bitmap_;
};

}  // namespace velto::gui
