#pragma once
// The short-circuit workbooks of a run's end: the calculation tables (nodes, connections) and the
// table of technical requirements, built from the stored results of every model.

#include <filesystem>
#include <optional>
#include <string>

#include "core/office/pivot_task_config.h"
#include "domain/tkz/tkz_data_repository.h"

namespace velto::tkz {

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
};

}  // namespace velto::tkz
