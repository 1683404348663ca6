#pragma once
// "Распознать граф РМ": regions whose grid structure is matched, the node filter and the AI switch;
// and the node-filter rule it shares with the graphics card.

#include "presentation/wx/wx_mixin/panel_task/blocks/region_selector.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

namespace velto::gui {

// Optional; no "sel" in any case ("Использование 'sel' запрещено"), otherwise a well-formed selection.
const FieldRule& NODE_FILTER_RULE();

// The row "Фильтр узлов (выборка в таблице node):" with its field under CHOOSE_IN_RM_NODE.
void add_node_filter_row(PanelTask& card, wxWindow* panel, wxSizer* sizer, const std::string& tooltip);

class PanelNetworkStructure final : public PanelTask {
 public:
  PanelNetworkStructure(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;
  FieldRules get_field_rules() const override;

 private:
  RegionSelector regions_;
};

}  // namespace velto::gui
