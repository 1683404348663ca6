#pragma once
// The about window and its keeper: one about window at most in the process.

#include <wx/frame.h>

class wxCommandEvent;
class wxCloseEvent;

namespace velto::gui {

class AboutFrame final : public wxFrame {
 public:
  AboutFrame(wxWindow* parent, const wxString& title, const wxSize& size, long style);
};

class BuilderAboutProgram {
 public:
  BuilderAboutProgram() = delete;

  // Opens the about window, or brings the open one to the front. GUI thread.
  static void run();
  // The window's close handler: forgets the window and lets the close go on.
  static void on_close(wxCloseEvent& event);
  // Destroys the open about window and forgets it (exit of the program).
  static void destroy();
  // The about window while it exists, else null.
  static AboutFrame* about_frame();
};

// "https://" before a site address that does not begin with "http"; others unchanged.
wxString website_url(const wxString& site);

}  // namespace velto::gui
