// The panel tasks of every module, in registry order. A panel whose task is not in this build yet is
// registered with a stand-in under its task's class name; building the task means putting
// go_task_class<ItsClass>() in its row.

#include "application/go_tasks/go_tasks.h"
#include "application/go_tasks/tasks/outage_tasks.h"
#include "application/go_tasks/tasks/pending_go_task.h"
#include "application/go_tasks/tasks/result_tasks.h"
#include "core/enum/enum.h"
#include "domain/constants/panels/panel_names.h"

namespace velto {
namespace {

template <class E>
GoTaskClass pending(E name, std::string_view class_name, GoTaskKind kind = GoTaskKind::model) {
  return pending_go_task_class(enum_value(name), class_name, kind);
}

constexpr GoTaskKind NOT_MODEL = GoTaskKind::not_model;

}  // namespace

void register_go_tasks(std::vector<GoTaskClass>& table) {
  const auto add = [&table](GoTaskClass cls) { put_go_task(table, std::move(cls)); };
  add(pending(NamePanelControlCalc::CONTROL, "GoControl"));
  add(go_task_class<GoDisableComb>());
  add(go_task_class<GoDisableExcel>());
  add(go_task_class<ResultPivotOverload>());
  add(go_task_class<ResultPivotControl>());
  add(go_task_class<ResultCD>());
  add(go_task_class<ResultDrawings>());
  add(go_task_class<ResultExplanatoryNote>());
  add(go_task_class<ResultTablesStatic>());
  add(go_task_class<GoBRM>());
  add(pending(NamePanelOptionsCalc::BM, "ResultBM"));
  add(pending(NamePanelCommon::SAVE_DRAWINGS_RM, "GoDrawingsRM"));
  add(pending(NamePanelOther::CREATE_MAP_TO_DXF, "GoDXF", NOT_MODEL));
  add(pending(NamePanelOther::SAVE_EXCEL_TO_WORD, "GoSaveExcelToWord", NOT_MODEL));
  add(pending(NamePanelOther::SAVE_EXCEL_TO_PDF, "GoSaveExcelToPDF", NOT_MODEL));
  add(pending(NamePanelOther::EXPLANATORY_NOTE, "GoExplanatoryNoteOther", NOT_MODEL));
  add(pending(NamePanelCommon::EDIT_EXCEL, "GoEditXL"));
  add(pending(NamePanelCommon::EDIT_TXT, "GoEditTXT"));
  add(pending(NamePanelCommon::EDIT_TXT_INTERACTIVE, "GoEditTXTInteractive"));
  add(pending(NamePanelCommon::FILTER_FILES, "GoFilterRM"));
  add(pending(NamePanelCommon::FILTER_FILES_INTERACTIVE, "GoFilterRMInteractive"));
  add(pending(NamePanelEdit::COMPARE_RM, "GoCompareRM"));
  add(pending(NamePanelEdit::GET_TABLE, "GoGetTable"));
  add(pending(NamePanelCommon::IMPORT_FROM_RM, "GoImportRM"));
  add(pending(NamePanelChoiceTask::FILE, "GoPacketFile", NOT_MODEL));
  add(pending(NamePanelChoiceTask::FOLDER, "GoPacketFolder", NOT_MODEL));
  add(pending(NamePanelCommon::LOAD_FILE_RASTR_WIN, "GoLoadFileRastrWin"));
  add(pending(NamePanelCommon::SAVE_AS, "GoSaveRM"));
  add(pending(NamePanelCommon::NETWORK_STRUCTURE, "GoNetworkStructure"));
  add(pending(NamePanelStatic::PARAMETERS, "GoParametersStatic"));
  add(pending(NamePanelTKZ::CALC_TKZ, "GoCalcTKZ"));
  add(pending(NamePanelTKZ::CALC_TKZ_GRAPHICS, "GoCalcTKZGraphics"));
  add(pending(NamePanelTKZ::CALC_TKZ_TT, "GoCalcTKZTT"));
  add(pending(NamePanelTKZ::EQUIPMENT_TKZ, "GoEquipmentTKZ"));
  add(pending(NamePanelTKZ::EXPLANATORY_NOTE_TKZ, "GoExplanatoryNoteTKZ"));
  add(pending(NamePanelTKZ::EQUIPMENT_BIND_RM, "GoSetEquipmentBindRM"));
  add(pending(NamePanelTKZ::EDIT_NY_WITH_ARM, "GoGetNyForARM"));
  add(pending(NamePanelOther::CREATE_GUI_NX, "GoGuiNX", NOT_MODEL));
  add(pending(NamePanelOther::CONVERT_GRAPH_JSON_TO_RASTR, "GoConvertGraphJsonToRastr", NOT_MODEL));
  add(pending(NamePanelOther::CREATE_GRF_FOR_RM, "GoCreateGrfForRm", NOT_MODEL));
}

}  // namespace velto
