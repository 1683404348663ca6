#pragma once
// Cards with few or no fields: the static-stability parameters ("Параметры расчета"), the result
// card of the static module ("Таблицы ДП") and the tables of controlled and outaged elements of the
// calc module ("Расчёты в табличном виде").

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

namespace velto::gui {

class PanelParametersStatic final : public PanelTask {
 public:
  PanelParametersStatic(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
};

class PanelStatic final : public PanelTask {
 public:
  using PanelTask::PanelTask;
  static PanelType panel_type();
  void fill(wxSizer*, wxWindow*) override {}
};

class TableCD final : public PanelTask {
 public:
  TableCD(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
};

}  // namespace velto::gui
