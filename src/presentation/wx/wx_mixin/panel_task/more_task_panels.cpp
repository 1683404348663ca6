/*
 * Gathers the types of one group of task cards into a single list. Each card class describes
 * itself through its static panel_type, so no card or window is made here, and a new card of this
 * group needs its header above and an entry in the list.
 */
#include "presentation/wx/wx_mixin/panel_task/balance/balance_panels.h"
#include "presentation/wx/wx_mixin/panel_task/drawings/drawings_panels.h"
#include "presentation/wx/wx_mixin/panel_task/excel/path_sheets_excel_panels.h"
#include "presentation/wx/wx_mixin/panel_task/files/load_file_panels.h"
#include "presentation/wx/wx_mixin/panel_task/files/network_structure_panel.h"
#include "presentation/wx/wx_mixin/panel_task/map/map_panels.h"
#include "presentation/wx/wx_mixin/panel_task/notes/explanatory_note_panels.h"
#include "presentation/wx/wx_mixin/panel_task/office/choice_files_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"
#include "presentation/wx/wx_mixin/panel_task/task_panels.h"

namespace velto::gui {

// Every call builds the vector afresh, so two calls give separate PanelType objects. ManagerPanels
// keys its card shapes by the address of a type, which means that code sharing those shapes must
// hold on to the same objects.
std::vector<PanelType> more_task_panel_types() {
  return {PanelSaveExcelToWord::panel_type(),  PanelSaveExcelToPDF::panel_type(),
          PanelExplanatoryNote::panel_type(),  PanelExplanatoryNoteOther::panel_type(),
          PanelExplanatoryNoteTKZ::panel_type(), PanelEditExcel::panel_type(),
          PanelDisableExcel::panel_type(),     PanelEquipmentTKZ::panel_type(),
          PanelSetEquipmentBindRM::panel_type(), PanelLoadFileTask::panel_type(),
          PanelLoadFileRastrWin::panel_type(), PanelGetNyForARM::panel_type(),
          PanelGuiNX::panel_type(),            PanelConvertGraphJsonToGrf::panel_type(),
          PanelLoadFolderTask::panel_type(),   PanelNetworkStructure::panel_type(),
          PanelSaveDrawingsRM::panel_type(),   PanelSaveDrawings::panel_type(),
          PanelTKZGraphics::panel_type(),      PanelCreateMapToDXF::panel_type(),
          PanelCreateGrfForRm::panel_type(),   PanelBM::panel_type(),
          PanelBRM::panel_type()};
}

}  // namespace velto::gui
