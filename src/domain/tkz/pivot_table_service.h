#pragma once
// The short-circuit workbooks of a run's end: the calculation tables (nodes, connections) and the
// table of technical requirements, built from the stored results of every model.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/office/pivot_task_config.h"
#include "domain/tkz/tkz_data_repository.h"

namespace velto::tkz {

class TKZEquipment;

class PivotTableService {
 public:
  // "Расчетные значения ТКЗ.xlsx": TkzNode and/or TkzVetv, numbered from the pattern's number on; each
  // frame filtered by its panel's pairs when given. Nothing without stored results.
  static void create_calc_pivots(const std::filesystem::path& path_save_xl, bool flag_node, bool flag_vetv,
                                 const std::string& pattern_name = {},
                                 std::optional<PivotMethod> pivot_method = std::nullopt, bool save_source_data = false,
                                 const std::optional<PanelNodePairs>& panel_nys_node = std::nullopt,
                                 const std::optional<PanelNodePairs>& panel_nys_vetv = std::nullopt);
  // "ТКЗ тех. требования.xlsx": TkzNodeTT with the pattern's own number.
  static void create_tt_pivots(const std::filesystem::path& path_save_xl, bool flag_node,
                               const std::string& pattern_name = {},
                               std::optional<PivotMethod> pivot_method = std::nullopt, bool save_source_data = false,
                               const std::optional<PanelNodePairs>& panel_nys = std::nullopt);
  // The equipment check workbooks: the check at the buses into the node workbook, then, for the rows that
  // failed there, the check at their connections into the branch workbook, its tables numbered on from
  // the node tables; writes the narrative bridge. Nothing without stored results.
  static void create_equipment_pivots(const TKZEquipment& equipment, const std::filesystem::path& path_xl_exam_node,
                                      const std::filesystem::path& path_xl_exam_vetv,
                                      const std::optional<std::string>& pattern_name = std::nullopt,
                                      std::optional<PivotMethod> pivot_method = std::nullopt,
                                      bool save_source_data = false, bool breakers_only = false);
};

// Each kind's branch sheet, then its " (узлы)" sheet, kinds by priority; data and unsplit sheets last.
std::vector<std::string> equipment_branch_sheet_order(const std::vector<std::string>& sheets);
// Puts the sheets of the workbook in that order; a failure is only logged.
void reorder_equipment_branch_sheets(const std::filesystem::path& path);

}  // namespace velto::tkz
