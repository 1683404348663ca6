// Links statically against the built wxMSW libraries and runs under Wine: PNG and JPEG pass a round trip through
// wxImage in memory, then a frame with a Cyrillic text and a button shows for a few seconds and closes itself.
// The exit code is 0 only when both images came back.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uilocale.h>

namespace {

bool wx_check_round_trip(wxBitmapType type) {
  wxImage image(8, 6);
  image.SetRGB(wxRect(0, 0, 8, 6), 200, 40, 40);
  wxMemoryOutputStream out;
  if (!image.SaveFile(out, type)) return false;
  wxMemoryInputStream in(out);
  wxImage back;
  return back.LoadFile(in, type) && back.GetWidth() == 8 && back.GetHeight() == 6 && back.GetRed(3, 3) > 150;
}

}  // namespace

// Outside the anonymous namespace: wxIMPLEMENT_APP defines wxGetApp() for it.
class WxCheckApp : public wxApp {
 public:
  bool OnInit() override {
    wxUILocale::UseDefault();
    wxInitAllImageHandlers();
    images_ok_ = wx_check_round_trip(wxBITMAP_TYPE_PNG) && wx_check_round_trip(wxBITMAP_TYPE_JPEG);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "wx check", wxDefaultPosition, wxSize(360, 160));
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(panel, wxID_ANY, wxString::FromUTF8("Проверка")), 0, wxALL, 12);
    sizer->Add(new wxStaticText(panel, wxID_ANY, images_ok_ ? "PNG, JPEG: ok" : "PNG, JPEG: FAILED"), 0,
               wxLEFT | wxRIGHT, 12);
    sizer->Add(new wxButton(panel, wxID_OK, "OK"), 0, wxALL, 12);
    panel->SetSizer(sizer);
    frame->Show();

    timer_.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) { frame->Close(); });
    timer_.StartOnce(4000);
    return true;
  }

  int OnRun() override {
    const int code = wxApp::OnRun();
    return images_ok_ ? code : 1;
  }

 private:
  wxTimer timer_;
  bool images_ok_ = false;
};

wxIMPLEMENT_APP(WxCheckApp);
