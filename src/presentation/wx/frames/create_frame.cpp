/*
 * Builds the main window's title and the window set. run_wx makes the six windows, enters them in
 * one FrameDict and hands that shared dictionary to each, so that a window can find the others.
 */
#include "presentation/wx/frames/create_frame.h"

#include "infrastructure/config/process_config.h"
#include "presentation/wx/pointer_width.h"
#include "presentation/wx/frames/frame_main.h"
#include "presentation/wx/frames/module_frames.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

wxString main_frame_title() {
  return to_wx(APP.name + " " + APP.version_full() + " [" + std::string(pointer_width_name()) + "]");
}

void CreateFrame::run_wx() {
  const wxSize main_size(MainFrame::MAIN_FRAME_WIDTH, MainFrame::MAIN_FRAME_HEIGHT);
  // The style has no wxRESIZE_BORDER or wxMAXIMIZE_BOX, so the user cannot stretch the main
  // window.
  main_frame = new MainFrame(main_frame_title(), main_size, wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
  main_frame->SetMinSize(main_size);
  edit_frame = new EditAppFrame;
  calc_frame = new CalcAppFrame;
  static_frame = new StaticAppFrame;
  tkz_frame = new TKZAppFrame;
  other_frame = new OtherAppFrame;

  dict_frame = std::make_shared<FrameDict>();
  dict_frame->add(NameFrame::MAIN, main_frame);
  dict_frame->add(NameFrame::EDIT, edit_frame);
  dict_frame->add(NameFrame::CALC, calc_frame);
  dict_frame->add(NameFrame::STATIC, static_frame);
  dict_frame->add(NameFrame::TKZ, tkz_frame);
  dict_frame->add(NameFrame::OTHER, other_frame);
  // The loop goes over the dictionary itself, so the entries must be in it first.
  for (const auto& [key, frame] : dict_frame->items()) frame->init_bind(dict_frame);

  main_frame->Show();
}

}  // namespace velto::gui
