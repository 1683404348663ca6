#pragma once
// The voltage levels of the normal scheme: per model and voltage class the nodes with the highest and
// the lowest calculated voltage of the selected grid, stored in "Range_U"; at the end the sheet of
// extremes over all models (or per year) in the workbook of the panel "БРМ", and the Word tables.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/value.h"
#include "domain/calc/brm/table_pivot_level_rm.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::brm {

// One node row of "Range_U".
struct VoltageNode {
  Value ny;
  std::optional<double> uhom;
  std::string name;
  std::string dname;
  std::optional<double> vras;
  std::int64_t rm_id = 0;
};

class RangeU : public TablePivotLevelRM {
 public:
  static constexpr std::string_view DEFAULT_TITLE = "Таблица - Анализ уровней напряжения в нормальной схеме сети.";
  static inline const std::string DEFAULT_NODE_CONDITION = "vras>0 & " + std::string(CALC_FIELD_TRANSIT) + " < 1";
  static constexpr std::string_view SHEET_NAME = "Таблица диапазон U";

  // Stores the model's extremes; errors of the calculation package reach the caller.
  static void save_to_db(rastr::RastrModel& rm, const std::string& selection);
  // The sheet(s) of extremes added to the workbook (created when missing, its other sheets kept);
  // nothing without stored rows.
  static void save_to_xl(const std::filesystem::path& path_xl_book, std::string_view table_name = DEFAULT_TITLE,
                         bool split_by_year = false);
  static std::optional<WordTable> build_word_table_data(std::string_view caption = {});
  static std::optional<WordTablesByYear> build_word_tables_by_year();
  // The lowest stored voltage class as a whole number; 110 without stored classes.
  static std::int64_t get_min_voltage_class();

  // Per voltage class the first node with the highest and the first with the lowest voltage (one row
  // when they are the same node), classes from the highest, each class's highest voltage first.
  static std::vector<VoltageNode> _get_extreme_u(const std::vector<VoltageNode>& rows);
  // The display name when it is not blank, else the name.
  static std::string _apply_names(const VoltageNode& row);
  // The node selection of a panel selection: its blanks removed except inside quoted texts, " & " and
  // the default node condition; the condition alone for an empty selection.
  static std::string node_selection(std::string_view selection);
};

// The text without its blanks, except those inside straight or typographic double quotes.
std::string remove_blanks_outside_quotes(std::string_view text);

}  // namespace velto::brm
