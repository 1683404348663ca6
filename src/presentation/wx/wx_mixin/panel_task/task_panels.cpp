/*
 * Gathers the type descriptions of the card classes into one list and hands them to the registry
 * one by one. The cards named here come first and those of more_task_panel_types follow, so the
 * order of the list is the order of registration. A class missing from both lists is not
 * registered by this code.
 */
#include "presentation/wx/wx_mixin/panel_task/task_panels.h"

#include "presentation/wx/wx_mixin/panel_task/calc/calc_input_panels.h"
#include "presentation/wx/wx_mixin/panel_task/edit/edit_module_panels.h"
#include "presentation/wx/wx_mixin/panel_task/edit/panel_edit_txt_interactive.h"
#include "presentation/wx/wx_mixin/panel_task/edit/panel_filter_files_interactive.h"
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"
#include "presentation/wx/wx_mixin/panel_task/results/pivot_panels.h"
#include "presentation/wx/wx_mixin/panel_task/results/result_table_panels.h"
#include "presentation/wx/wx_mixin/panel_task/source_path/panel_save_path.h"
#include "presentation/wx/wx_mixin/panel_task/tkz/tkz_pivot_panels.h"

namespace velto::gui {

// A braced list copies its elements into the vector, so PanelType must stay copyable.
std::vector<PanelType> task_panel_types() {
  std::vector<PanelType> types{PanelSavePath::panel_type(),       PanelControlField::panel_type(),
                               PanelDisableComb::panel_type(),    PanelParametersStatic::panel_type(),
                               PanelStatic::panel_type(),         TableCD::panel_type(),
                               PanelPivotViolation::panel_type(), PanelPivotControlI::panel_type(),
                               PanelTKZ::panel_type(),            PanelTKZTT::panel_type(),
                               PanelEditTXTInteractive::panel_type(), PanelFilterFilesInteractive::panel_type(),
                               PanelFilterFiles::panel_type(),    PanelEditTXT::panel_type(),
                               PanelCompareRM::panel_type(),      PanelGetTable::panel_type(),
                               PanelImportFromRM::panel_type()};
  // The returned vector lives until the loop ends, so its elements can be moved from.
  for (PanelType& type : more_task_panel_types()) types.push_back(std::move(type));
  return types;
}

void register_task_panels() {
  for (PanelType& type : task_panel_types()) register_panel_type(std::move(type));
}

}  // namespace velto::gui
