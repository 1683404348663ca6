#pragma once
// Result cards of the calc module that configure the workbooks made at the end of a run: the pivot
// tables of violations and the tables of maximum currents for the choice of equipment.

#include "presentation/wx/wx_mixin/panel_task/blocks/pivot_options.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

namespace velto::gui {

class PanelPivotViolation final : public PanelTask {
 public:
  PanelPivotViolation(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;
  const PivotOptionsWidgets& pivot_options() const { return pivot_options_; }

 private:
  PivotOptionsWidgets pivot_options_;
};

class PanelPivotControlI final : public PanelTask {
 public:
  PanelPivotControlI(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;

 private:
  void show_drawings_pattern();
  wxWindow* pattern_frame_ = nullptr;
};

}  // namespace velto::gui
