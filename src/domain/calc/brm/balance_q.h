#pragma once
// The reactive power balance of the grid part named by the panel's selection: per model the sums of
// the model's area and node tables stored in "Balance_Q", at the end the balance sheet with Excel
// formulas in the workbook of the panel, and the same balance as Word tables of the note.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "domain/calc/brm/table_pivot_level_rm.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::brm {

struct BalanceRowDefinition {
  std::string_view key;
  std::string_view title;
  std::string_view comment;  // empty: no cell comment
};

class BalanceQ : public TablePivotLevelRM {
 public:
  static constexpr std::string_view KEY_NAME = "name";
  static constexpr std::string_view SHEET_NAME = "Таблица БРМ";
  static constexpr std::string_view DEFAULT_TITLE = "Таблица 1 - Баланс реактивной мощности, Мвар";

  // The balance rows in sheet order, from sheet row 2 on.
  static const std::array<BalanceRowDefinition, 17> ROWS;
  // Rows hidden in the sheet and left out of the Word table.
  static const std::array<std::string_view, 4> HIDDEN_ROW_KEYS;
  // The stored columns after `name`, in table order.
  static const std::array<std::string_view, 11> VALUE_COLUMNS;

  // Appends the model's row of sums; errors of the calculation package reach the caller.
  static void save_to_db(rastr::RastrModel& rm, const std::string& selection);
  // A new workbook at the path with the balance sheet(s); nothing without stored rows.
  static void save_to_xl(const std::filesystem::path& path_xl_book, std::string_view table_title = DEFAULT_TITLE,
                         bool split_by_year = false);
  // The Word table of all models, or nothing without stored rows.
  static std::optional<WordTable> build_word_table_data(std::string_view caption = {});
  // One Word table per year (a single entry when the names hold at most one year), or nothing.
  static std::optional<WordTablesByYear> build_word_tables_by_year();
};

}  // namespace velto::brm
