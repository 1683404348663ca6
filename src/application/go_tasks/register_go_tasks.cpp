// The panel tasks of every module, in the order of PANEL_TASK_BINDINGS. Every binding first gets a
// stand-in under its task's class name; building a task means putting go_task_class<ItsClass>() in
// the list below, which takes the stand-in's place.

#include "application/go_tasks/go_tasks.h"
#include "application/go_tasks/panel_task_pairs.h"
#include "application/go_tasks/tasks/drawings_rm_task.h"
#include "application/go_tasks/tasks/map_task.h"
#include "application/go_tasks/tasks/graphics_tasks.h"
#include "application/go_tasks/tasks/network_structure_task.h"
#include "application/go_tasks/tasks/office_tasks.h"
#include "application/go_tasks/tasks/edit_module_tasks.h"
#include "application/go_tasks/tasks/brm_task.h"
#include "application/go_tasks/tasks/explanatory_note_other_task.h"
#include "application/go_tasks/tasks/control_task.h"
#include "application/go_tasks/tasks/outage_tasks.h"
#include "application/go_tasks/tasks/packet_tasks.h"
#include "application/go_tasks/tasks/pending_go_task.h"
#include "application/go_tasks/tasks/result_bm_task.h"
#include "application/go_tasks/tasks/result_tasks.h"
#include "application/go_tasks/tasks/shared_model_tasks.h"
#include "application/go_tasks/tasks/static_tasks.h"
#include "application/go_tasks/tasks/tkz_node_tasks.h"
#include "application/go_tasks/tasks/tkz_note_task.h"
#include "application/go_tasks/tasks/tkz_tasks.h"

namespace velto {

// Works in two passes over the same table, both through put_go_task, which matches by display
// name. The first pass fixes the order and the second swaps in the real classes. A table that
// already holds other names keeps them in front, and same-named entries are overwritten where they
// stand.
void register_go_tasks(std::vector<GoTaskClass>& table) {
  // A display name used by two bindings would leave one entry, that of the later binding, so the
  // names have to be unique.
  for (const PanelTaskBinding& binding : PANEL_TASK_BINDINGS)
    put_go_task(table, pending_go_task_class(binding.name, binding.task_class, binding.kind));
  // The loop variable is a copy because the elements of a braced list are const; the copy can then
  // be moved into the table.
  for (GoTaskClass built : {
           go_task_class<GoControl>(),
           go_task_class<GoDrawingsRM>(),
           go_task_class<GoDisableComb>(),
           go_task_class<GoDisableExcel>(),
           go_task_class<ResultPivotOverload>(),
           go_task_class<ResultPivotControl>(),
           go_task_class<ResultCD>(),
           go_task_class<ResultDrawings>(),
           go_task_class<ResultExplanatoryNote>(),
           go_task_class<ResultTablesStatic>(),
           go_task_class<GoBRM>(),
           go_task_class<ResultBM>(),
           go_task_class<GoCalcTKZ>(),
           go_task_class<GoCalcTKZTT>(),
           go_task_class<GoCalcTKZGraphics>(),
           go_task_class<GoEquipmentTKZ>(),
           go_task_class<GoSetEquipmentBindRM>(),
           go_task_class<GoGetNyForARM>(),
           go_task_class<GoExplanatoryNoteTKZ>(),
           go_task_class<GoSaveExcelToWord>(),
           go_task_class<GoSaveExcelToPDF>(),
           go_task_class<GoExplanatoryNoteOther>(),
           go_task_class<GoPacketFile>(),
           go_task_class<GoPacketFolder>(),
           go_task_class<GoSaveRM>(),
           go_task_class<GoEditXL>(),
           go_task_class<GoEditTXT>(),
           go_task_class<GoEditTXTInteractive>(),
           go_task_class<GoFilterRM>(),
           go_task_class<GoFilterRMInteractive>(),
           go_task_class<GoImportRM>(),
           go_task_class<GoLoadFileRastrWin>(),
           go_task_class<GoCompareRM>(),
           go_task_class<GoGetTable>(),
           go_task_class<GoNetworkStructure>(),
           go_task_class<GoParametersStatic>(),
           go_task_class<GoDXF>(),
           go_task_class<GoCreateGrfForRm>(),
           go_task_class<GoConvertGraphJsonToRastr>(),
           go_task_class<GoGuiNX>(),
       })
    put_go_task(table, std::move(built));
}

}  // namespace velto
