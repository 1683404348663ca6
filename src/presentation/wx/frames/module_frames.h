#pragma once
// The five module windows; everything that differs between them follows from their mark.

#include "presentation/wx/frames/frame_app_common.h"

namespace velto::gui {

class EditAppFrame final : public CommonAppFrame {
 public:
  EditAppFrame();
};

class CalcAppFrame final : public CommonAppFrame {
 public:
  CalcAppFrame();
};

class StaticAppFrame final : public CommonAppFrame {
 public:
  StaticAppFrame();
};

class TKZAppFrame final : public CommonAppFrame {
 public:
  TKZAppFrame();
};

// The other module has no model source: its source block shows no content.
class OtherAppFrame final : public CommonAppFrame {
 public:
  OtherAppFrame();
};

}  // namespace velto::gui
