#pragma once
// A workspace driven by real pointer events through the X server: moves, a press and a release, each
// followed by a pause for the GUI to take it in.

#include <wx/uiaction.h>

#include <chrono>

#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {

class PointerDragTest : public WorkspaceTest {
 protected:
  void move_to(const wxPoint& point) {
    simulator.MouseMove(point);
    run_gui_for(std::chrono::milliseconds(60));
  }
  void press_at(const wxPoint& point) {
    move_to(point);
    simulator.MouseDown();
    run_gui_for(std::chrono::milliseconds(60));
  }
  void release() {
    simulator.MouseUp();
    run_gui_for(std::chrono::milliseconds(100));
  }

  wxUIActionSimulator simulator;
};

}  // namespace velto::test
