#include "presentation/wx/settings/create_frame_settings.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include "infrastructure/config/process_config.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

wxWeakRef<wxFrame>& frame_record() {
  static wxWeakRef<wxFrame> frame;
  return frame;
}

std::string& partition_record() {
  static std::string partition;
  return partition;
}

}  // namespace

void SettingsManager::run_settings(const std::string& partition) {
  partition_record() = partition;
  wxFrame* frame = frame_record().get();
  if (frame == nullptr) {
    frame = new wxFrame(nullptr, wxID_ANY, to_wx(NAME_FRAME_SETTINGS), wxDefaultPosition, wxSize(900, 600),
                        wxDEFAULT_FRAME_STYLE, to_wx(enum_value(NameFrame::SETTINGS)));
    frame->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
    frame->Centre();
    frame_record() = frame;
  }
  frame->Show();
  frame->Raise();
}

void SettingsManager::close_settings() {
  if (wxFrame* frame = frame_record().get()) {
    frame_record() = nullptr;
    frame->Destroy();
  }
}

wxFrame* SettingsManager::set_frame() { return frame_record().get(); }

const std::string& SettingsManager::current_partition() { return partition_record(); }

}  // namespace velto::gui
