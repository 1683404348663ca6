#pragma once
// Result cards of the short-circuit module that choose which current tables a run writes: pivot
// rows (a check box with its node selection) and the pivot options block below them.

#include <map>
#include <string>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/blocks/pivot_options.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

namespace velto::gui {

class BasePanelTKZPivot : public PanelTask {
 public:
  // One pivot row: its check box key and label, and the selection key beside it.
  struct PivotRow {
    std::string pivot_key;
    std::string label;
    std::string choice_key;
  };

  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;
  FieldRules get_field_rules() const override;

  const PivotOptionsWidgets& pivot_options() const { return pivot_options_; }
  wxPanel* selection_panel(const std::string& pivot_key) const;

 protected:
  BasePanelTKZPivot(const PanelType& type, WorkspaceHost* app, std::vector<PivotRow> rows);
  // The fields before the pivot rows.
  virtual void fill_before(wxSizer* sizer, wxWindow* panel) = 0;
  void add_pattern_field(wxSizer* sizer, wxWindow* panel);

 private:
  void refresh_visibility();

  std::vector<PivotRow> rows_;
  PivotOptionsWidgets pivot_options_;
  wxWindow* content_ = nullptr;
  std::map<std::string, wxPanel*> selection_panels_;
};

class PanelTKZ final : public BasePanelTKZPivot {
 public:
  PanelTKZ(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

 protected:
  void fill_before(wxSizer* sizer, wxWindow* panel) override { add_pattern_field(sizer, panel); }
};

class PanelTKZTT final : public BasePanelTKZPivot {
 public:
  PanelTKZTT(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

 protected:
  void fill_before(wxSizer* sizer, wxWindow* panel) override;
};

}  // namespace velto::gui
