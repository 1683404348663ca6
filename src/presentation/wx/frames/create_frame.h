#pragma once
// The window set: the main window and the five module windows, built once and kept until the program
// ends, sharing one dictionary keyed by window name.

#include <memory>

#include "presentation/wx/frames/frame_common.h"

namespace velto::gui {

class MainFrame;
class CommonAppFrame;

class CreateFrame {
 public:
  CreateFrame() = default;

  // Builds the six windows, hands each the dictionary and shows the main window.
  void run_wx();

  MainFrame* main_frame = nullptr;
  CommonAppFrame* edit_frame = nullptr;
  CommonAppFrame* calc_frame = nullptr;
  CommonAppFrame* static_frame = nullptr;
  CommonAppFrame* tkz_frame = nullptr;
  CommonAppFrame* other_frame = nullptr;
  std::shared_ptr<FrameDict> dict_frame;
};

// "Вельто 1.3.3 от 26.06.2026 [64bit]": the main window's title.
wxString main_frame_title();

}  // namespace velto::gui
