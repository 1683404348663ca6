#pragma once
// The spacing scale of every window, dialog and panel, in pixels.

#include <wx/gdicmn.h>

// wxMSW brings the Windows headers, whose winuser.h defines ICON_SMALL; they come first, once, and the
// scale keeps the name (no window code here sends the icon message that uses it).
#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#undef ICON_SMALL
#endif

namespace velto::gui {

struct UISpacing {
  static constexpr int XS = 2;
  static constexpr int SM = 4;
  static constexpr int MD = 6;
  static constexpr int LG = 8;
  static constexpr int XL = 12;
  static constexpr int XXL = 16;

  static constexpr int PANEL_BORDER = LG;
  static constexpr int BUTTON_PADDING = MD;
  static constexpr int TASK_PANEL_BORDER = BUTTON_PADDING;

  static constexpr int BUTTON_MIN_HEIGHT = 32;
  static inline const wxSize BUTTON_SMALL_SIZE{40, 28};
  static inline const wxSize BUTTON_MEDIUM_SIZE{80, 32};
  static inline const wxSize BUTTON_LARGE_SIZE{120, 36};

  static constexpr int ICON_SMALL = XXL;
  static constexpr int ICON_MEDIUM = 20;
  static constexpr int ICON_LARGE = 24;
};

}  // namespace velto::gui
