#pragma once
// PANEL_TASK_PAIRS: each GUI panel class paired with its panel task class by the display name both
// carry. The GUI panel classes live in the GUI layer; it hands their descriptions to
// PanelTaskPairs::build at start, which joins them with GO_TASKS and refuses any mismatch.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "application/go_tasks/go_tasks.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// A GUI panel class as the registry sees it.
struct PanelClass {
  std::string_view class_name;           // "PanelSavePath"
  std::optional<std::string_view> name;  // its display name; unset when the class declares none
};

struct PanelTaskPair {
  PanelClass panel_class;
  const GoTaskClass* task_class = nullptr;

  // The panel class's display name (empty when it has none).
  std::string_view name() const { return panel_class.name.value_or(std::string_view{}); }
  // RuntimeError "Панель {panel} не имеет атрибута name", "Задача {task} не имеет атрибута name" or
  // "Несовпадение name у панели и задачи: {panel}.name='…' != {task}.name='…'".
  void validate() const;
};

class PanelTaskPairs {
 public:
  // Joins each panel class, in order, with its task in GO_TASKS and validates every pair. A panel
  // without a task: RuntimeError "Задача для панели {name} не найдена в GO_TASKS".
  static PanelTaskPairs build(const std::vector<PanelClass>& panels);

  const std::vector<PanelTaskPair>& pairs() const { return pairs_; }
  // ALL_PANELS: the panel classes in pair order.
  std::vector<PanelClass> all_panels() const;
  // The task paired with exactly that panel class, or null.
  const GoTaskClass* get_task_for_panel(std::string_view panel_class_name) const;
  // The panel class paired with exactly that task class, or null.
  const PanelClass* get_panel_for_task(std::string_view task_class_name) const;

 private:
  std::vector<PanelTaskPair> pairs_;
};

// The 40 bindings in registry order: display name, task class, GUI panel class, task kind. GO_TASKS
// is filled from them, so a panel is named here once.
struct PanelTaskBinding {
  std::string_view name;
  std::string_view task_class;
  std::string_view panel_class;
  GoTaskKind kind = GoTaskKind::model;
};
inline constexpr std::array<PanelTaskBinding, 40> PANEL_TASK_BINDINGS{{
    {enum_value(NamePanelControlCalc::CONTROL), "GoControl", "PanelControlField"},
    {enum_value(NamePanelDisableCalc::COMB), "GoDisableComb", "PanelDisableComb"},
    {enum_value(NamePanelDisableCalc::XL), "GoDisableExcel", "PanelDisableExcel"},
    {enum_value(NamePanelOptionsCalc::PIVOT_VIOLATION), "ResultPivotOverload", "PanelPivotViolation"},
    {enum_value(NamePanelOptionsCalc::PIVOT_CONTROL), "ResultPivotControl", "PanelPivotControlI"},
    {enum_value(NamePanelOptionsCalc::CD_TABLES), "ResultCD", "TableCD"},
    {enum_value(NamePanelOptionsCalc::RG2_DRAWINGS), "ResultDrawings", "PanelSaveDrawings"},
    {enum_value(NamePanelOptionsCalc::EXPLANATORY_NOTE), "ResultExplanatoryNote", "PanelExplanatoryNote"},
    {enum_value(NamePanelOptionsStatic::STATIC_TABLES), "ResultTablesStatic", "PanelStatic"},
    {enum_value(NamePanelOptionsCalc::BRM), "GoBRM", "PanelBRM"},
    {enum_value(NamePanelOptionsCalc::BM), "ResultBM", "PanelBM"},
    {enum_value(NamePanelCommon::SAVE_DRAWINGS_RM), "GoDrawingsRM", "PanelSaveDrawingsRM"},
    {enum_value(NamePanelOther::CREATE_MAP_TO_DXF), "GoDXF", "PanelCreateMapToDXF", GoTaskKind::not_model},
    {enum_value(NamePanelOther::SAVE_EXCEL_TO_WORD), "GoSaveExcelToWord", "PanelSaveExcelToWord",
     GoTaskKind::not_model},
    {enum_value(NamePanelOther::SAVE_EXCEL_TO_PDF), "GoSaveExcelToPDF", "PanelSaveExcelToPDF", GoTaskKind::not_model},
    {enum_value(NamePanelOther::EXPLANATORY_NOTE), "GoExplanatoryNoteOther", "PanelExplanatoryNoteOther",
     GoTaskKind::not_model},
    {enum_value(NamePanelCommon::EDIT_EXCEL), "GoEditXL", "PanelEditExcel"},
    {enum_value(NamePanelCommon::EDIT_TXT), "GoEditTXT", "PanelEditTXT"},
    {enum_value(NamePanelCommon::EDIT_TXT_INTERACTIVE), "GoEditTXTInteractive", "PanelEditTXTInteractive"},
    {enum_value(NamePanelCommon::FILTER_FILES), "GoFilterRM", "PanelFilterFiles"},
    {enum_value(NamePanelCommon::FILTER_FILES_INTERACTIVE), "GoFilterRMInteractive", "PanelFilterFilesInteractive"},
    {enum_value(NamePanelEdit::COMPARE_RM), "GoCompareRM", "PanelCompareRM"},
    {enum_value(NamePanelEdit::GET_TABLE), "GoGetTable", "PanelGetTable"},
    {enum_value(NamePanelCommon::IMPORT_FROM_RM), "GoImportRM", "PanelImportFromRM"},
    {enum_value(NamePanelChoiceTask::FILE), "GoPacketFile", "PanelLoadFileTask", GoTaskKind::not_model},
    {enum_value(NamePanelChoiceTask::FOLDER), "GoPacketFolder", "PanelLoadFolderTask", GoTaskKind::not_model},
    {enum_value(NamePanelCommon::LOAD_FILE_RASTR_WIN), "GoLoadFileRastrWin", "PanelLoadFileRastrWin"},
    {enum_value(NamePanelCommon::SAVE_AS), "GoSaveRM", "PanelSavePath"},
    {enum_value(NamePanelCommon::NETWORK_STRUCTURE), "GoNetworkStructure", "PanelNetworkStructure"},
    {enum_value(NamePanelStatic::PARAMETERS), "GoParametersStatic", "PanelParametersStatic"},
    {enum_value(NamePanelTKZ::CALC_TKZ), "GoCalcTKZ", "PanelTKZ"},
    {enum_value(NamePanelTKZ::CALC_TKZ_GRAPHICS), "GoCalcTKZGraphics", "PanelTKZGraphics"},
    {enum_value(NamePanelTKZ::CALC_TKZ_TT), "GoCalcTKZTT", "PanelTKZTT"},
    {enum_value(NamePanelTKZ::EQUIPMENT_TKZ), "GoEquipmentTKZ", "PanelEquipmentTKZ"},
    {enum_value(NamePanelTKZ::EXPLANATORY_NOTE_TKZ), "GoExplanatoryNoteTKZ", "PanelExplanatoryNoteTKZ"},
    {enum_value(NamePanelTKZ::EQUIPMENT_BIND_RM), "GoSetEquipmentBindRM", "PanelSetEquipmentBindRM"},
    {enum_value(NamePanelTKZ::EDIT_NY_WITH_ARM), "GoGetNyForARM", "PanelGetNyForARM"},
    {enum_value(NamePanelOther::CREATE_GUI_NX), "GoGuiNX", "PanelGuiNX", GoTaskKind::not_model},
    {enum_value(NamePanelOther::CONVERT_GRAPH_JSON_TO_RASTR), "GoConvertGraphJsonToRastr", "PanelConvertGraphJsonToGrf",
     GoTaskKind::not_model},
    {enum_value(NamePanelOther::CREATE_GRF_FOR_RM), "GoCreateGrfForRm", "PanelCreateGrfForRm", GoTaskKind::not_model},
}};

}  // namespace velto
