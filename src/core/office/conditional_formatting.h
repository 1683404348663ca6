#pragma once
// Two-colour scales on chosen rows of a sheet: the rows are found by their label in the first column
// of a block and each is shaded on its own values, white at a threshold and a colour at its highest value.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/xlsx/worksheet.h"

namespace velto {

struct ConditionalFormattingConfig {
  static const std::vector<std::string>& default_colors();  // "FFC000", "FFE699", "C6E0B4", "8EA9DB", "F4B084"

  // Captions of the rows to colour; a single caption becomes a list of one.
  ConditionalFormattingConfig(std::vector<std::string> field_values, double threshold_value,
                              std::optional<std::vector<std::string>> colors = std::nullopt,
                              std::optional<std::vector<int>> num_field = std::nullopt);
  ConditionalFormattingConfig(std::initializer_list<std::string> field_values, double threshold_value,
                              std::optional<std::vector<std::string>> colors = std::nullopt,
                              std::optional<std::vector<int>> num_field = std::nullopt)
      : ConditionalFormattingConfig(std::vector<std::string>(field_values), threshold_value, std::move(colors),
                                    std::move(num_field)) {}
  ConditionalFormattingConfig(std::string field_value, double threshold_value,
                              std::optional<std::vector<std::string>> colors = std::nullopt,
                              std::optional<std::vector<int>> num_field = std::nullopt);

  std::vector<std::string> field_values;
  double threshold_value;
  // RGB colours (six hexadecimal digits) of the top of the scale, one per caption in turn.
  std::vector<std::string> colors;
  // 1-based rows of the data fields to colour in a native pivot.
  std::optional<std::vector<int>> num_field;
};

// A block of cells by its 1-based bounds.
struct CellRange {
  std::uint32_t min_row = 1;
  std::uint32_t max_row = 1;
  std::uint32_t min_col = 1;
  std::uint32_t max_col = 1;

  bool valid() const { return min_row <= max_row && min_col <= max_col && min_row > 0 && min_col > 0; }
  // "CellRange(min_row=5, max_row=3, min_col=1, max_col=2)".
  std::string to_string() const;
};

// (row, column) of the first cell among rows 1 to min(max_search_rows, last used row) whose text is exactly
// `search_value`, nullopt when there is none.
std::optional<std::pair<std::uint32_t, std::uint32_t>> find_data_cell_position(
    const xlsx::Worksheet& ws, const std::string& search_value = "Данные", std::uint32_t max_search_rows = 20);

// For each value of `target_values` met in `search_column` from `start_row` down, the rows holding it;
// the values in the order of their first match.
std::vector<std::pair<std::string, std::vector<std::uint32_t>>> find_matching_rows(
    const xlsx::Worksheet& ws, std::uint32_t search_column, std::uint32_t start_row,
    const std::vector<std::string>& target_values);

// Adds a colour scale to every row of the block whose label (first column) is one of the captions of
// `config`; ValueError "Невалидный диапазон ячеек: {cell_range}" for an invalid block. The caller saves.
void apply_conditional_formatting_to_range(xlsx::Worksheet& ws, const CellRange& cell_range,
                                           const ConditionalFormattingConfig& config);
// The same with the rows of each caption given (find_matching_rows' answer), for a sheet whose rows
// are no longer held.
void apply_conditional_formatting_to_rows(xlsx::Worksheet& ws, const CellRange& cell_range,
                                          const ConditionalFormattingConfig& config,
                                          const std::vector<std::pair<std::string, std::vector<std::uint32_t>>>& matches);

}  // namespace velto
