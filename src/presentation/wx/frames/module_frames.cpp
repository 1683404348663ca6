/*
 * Each constructor hands CommonAppFrame the mark of its own module constant as an owned string.
 */
#include "presentation/wx/frames/module_frames.h"

#include <wx/panel.h>

#include "infrastructure/config/module_config.h"

namespace velto::gui {

EditAppFrame::EditAppFrame() : CommonAppFrame(std::string(EDIT.mark)) {}

CalcAppFrame::CalcAppFrame() : CommonAppFrame(std::string(CALC.mark)) {}

StaticAppFrame::StaticAppFrame() : CommonAppFrame(std::string(STATIC.mark)) {}

TKZAppFrame::TKZAppFrame() : CommonAppFrame(std::string(TKZ.mark)) {}

OtherAppFrame::OtherAppFrame() : CommonAppFrame(std::string(OTHER.mark)) {
  // Hiding a panel does not move its neighbours; Layout() makes the sizer share out the space
  // again.
  source_panel->Hide();
  Layout();
}

}  // namespace velto::gui
