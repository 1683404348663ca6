#pragma once
// Cards of grid geography in the other module: a DXF map of one region's grid structure with an
// optional raster underlay, and new RastrWin3 graphics laid out from the objects recognised in a model.

#include "presentation/wx/wx_mixin/panel_task/blocks/region_selector.h"
#include "presentation/wx/wx_mixin/panel_task/files/load_file_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxCheckBox;
class wxComboBox;

namespace velto::gui {

class PanelCreateMapToDXF final : public PanelTask {
 public:
  static const char* const OBJECT_SIZE_TEXT;
  static const char* const UNDERLAY_TEXT;

  PanelCreateMapToDXF(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void update_fields() override;
  void loc_update() override { show_underlay(); }
  FieldRules get_field_rules() const override;

  wxWindow* underlay_row() const { return tile_row_; }

 private:
  void show_underlay();
  wxCheckBox* add_map_ = nullptr;
  wxComboBox* tile_source_ = nullptr;
  wxWindow* tile_row_ = nullptr;
  wxWindow* map_frame_ = nullptr;
};

class PanelCreateGrfForRm final : public PanelLoadFile {
 public:
  PanelCreateGrfForRm(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  FieldRules get_field_rules() const override;
  void loc_update() override;

 protected:
  void additional_fill(wxSizer* sizer, wxWindow* panel) override;
  std::string dialog_title() const override;
  std::string wildcard() const override { return "Файлы |*.rg2;*.rst|Все файлы |*.*"; }

 private:
  RegionSelector regions_;
};

}  // namespace velto::gui
