/*
 * Shades labelled rows of a sheet with two-colour scales. The range function checks the block,
 * looks for the captions in its first column and hands the matches to the rows function, which
 * adds one scale per row; callers that already have the matches can enter there directly. Colours
 * are dealt out by the order of the matches, so the order find_matching_rows produces decides
 * which label gets which colour.
 */
#include "core/office/conditional_formatting.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/repr.h"

namespace velto {
namespace {

auto conditional_formatting_logger() {
  static auto log = log::get("velto.core.office.conditional_formatting");
  return log;
}

}  // namespace

const std::vector<std::string>& ConditionalFormattingConfig::default_colors() {
  static const std::vector<std::string> colors = {"FFC000", "FFE699", "C6E0B4", "8EA9DB", "F4B084"};
  return colors;
}

ConditionalFormattingConfig::ConditionalFormattingConfig(std::vector<std::string> field_values_, double threshold,
                                                         std::optional<std::vector<std::string>> colors_,
                                                         std::optional<std::vector<int>> num_field_)
    : field_values(std::move(field_values_)),
      threshold_value(threshold),
      colors(colors_ ? std::move(*colors_) : default_colors()),
      num_field(std::move(num_field_)) {}

ConditionalFormattingConfig::ConditionalFormattingConfig(std::string field_value, double threshold,
                                                         std::optional<std::vector<std::string>> colors_,
                                                         std::optional<std::vector<int>> num_field_)
    : ConditionalFormattingConfig(std::vector<std::string>{std::move(field_value)}, threshold, std::move(colors_),
                                  std::move(num_field_)) {}

std::string CellRange::to_string() const {
  return "CellRange(min_row=" + std::to_string(min_row) + ", max_row=" + std::to_string(max_row) +
         ", min_col=" + std::to_string(min_col) + ", max_col=" + std::to_string(max_col) + ")";
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> find_data_cell_position(const xlsx::Worksheet& ws,
                                                                               const std::string& search_value,
                                                                               std::uint32_t max_search_rows) {
  // Both limits are inclusive, as rows count from 1; a sheet shorter than the search depth ends
  // the search sooner.
  const std::uint32_t rows = std::min(max_search_rows, ws.max_row());
  const std::uint32_t cols = ws.max_col();
  // Row by row, left to right: a match in row 2, column 5 wins over one in row 3, column 1.
  for (std::uint32_t r = 1; r <= rows; ++r)
    for (std::uint32_t c = 1; c <= cols; ++c)
      if (const auto v = ws.value(r, c); std::holds_alternative<std::string>(v) && std::get<std::string>(v) == search_value)
        return std::make_pair(r, c);
  return std::nullopt;
}

std::vector<std::pair<std::string, std::vector<std::uint32_t>>> find_matching_rows(
    const xlsx::Worksheet& ws, std::uint32_t search_column, std::uint32_t start_row,
    const std::vector<std::string>& target_values) {
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> found;
  const std::uint32_t last = ws.max_row();
  // Row 0 does not exist, so a start of 0 is read as 1. The scan goes to the last used row of the
  // sheet, not to the end of a block.
  for (std::uint32_t r = std::max<std::uint32_t>(start_row, 1); r <= last; ++r) {
    const auto v = ws.value(r, search_column);
    const auto* text = std::get_if<std::string>(&v);
    // The comparison is exact, including case and spaces, and cells that hold no text never match.
    if (!text || std::find(target_values.begin(), target_values.end(), *text) == target_values.end()) continue;
    // The list is searched instead of using a map because the order of first appearance must
    // survive. Labels B, A, B in rows 4, 5, 6 give B with {4, 6}, then A with {5}.
    auto it = std::find_if(found.begin(), found.end(), [&](const auto& entry) { return entry.first == *text; });
    if (it == found.end()) it = found.insert(found.end(), {*text, {}});
    it->second.push_back(r);
  }
  return found;
}

void apply_conditional_formatting_to_range(xlsx::Worksheet& ws, const CellRange& cell_range,
                                           const ConditionalFormattingConfig& config) {
  if (!cell_range.valid()) throw ValueError("Невалидный диапазон ячеек: " + cell_range.to_string());
  apply_conditional_formatting_to_rows(ws, cell_range, config,
                                       find_matching_rows(ws, cell_range.min_col, cell_range.min_row, config.field_values));
}

void apply_conditional_formatting_to_rows(xlsx::Worksheet& ws, const CellRange& cell_range,
                                          const ConditionalFormattingConfig& config,
                                          const std::vector<std::pair<std::string, std::vector<std::uint32_t>>>& matches) {
  // Checked again because this function can also be called without the range function.
  if (!cell_range.valid()) throw ValueError("Невалидный диапазон ячеек: " + cell_range.to_string());
  // No match is not an error: the sheet stays unchanged and the warning lists the captions sought.
  if (matches.empty()) {
    VLOG_WARN(conditional_formatting_logger(), "Не найдено ни одного совпадения для условного форматирования. Искомые значения: {}",
              text::list_text(config.field_values));
    return;
  }
  // The colour list must not be empty here, or the remainder below would divide by zero.
  const auto& colors = config.colors.empty() ? ConditionalFormattingConfig::default_colors() : config.colors;
  std::size_t coloured = 0;
  for (std::size_t n = 0; n < matches.size(); ++n) {
    const auto& [label, rows] = matches[n];
    // Colours repeat when there are more labels than colours: with the five defaults, the sixth
    // label has n = 5, and 5 % 5 = 0 gives FFC000 again. All rows of one label share its colour.
    const std::string& color = colors[n % colors.size()];
    std::size_t label_rows = 0;
    for (const std::uint32_t row : rows) {
      // Matches may lie below the block, as the search runs to the end of the sheet. A block one
      // column wide is valid but has only labels and no values to shade.
      if (row > cell_range.max_row || cell_range.max_col <= cell_range.min_col) continue;
      xlsx::ColorScale scale;
      scale.lower = {xlsx::ColorScalePoint::Kind::number, config.threshold_value, "FFFFFF"};
      // The upper point is the maximum of the range, so the 0.0 is only a filler for the number.
      scale.upper = {xlsx::ColorScalePoint::Kind::max, 0.0, color};
      // A separate scale per row makes each row's own maximum the full colour; one scale over
      // several rows would let the largest row fade the rest. The range starts one column after
      // the label.
      ws.add_color_scale({{row, cell_range.min_col + 1}, {row, cell_range.max_col}}, scale);
      ++label_rows;
    }
    // Counts the scales added, so rows skipped above are missing from the total in the log.
    coloured += label_rows;
    VLOG_DEBUG(conditional_formatting_logger(), "Цветовая шкала для \"{}\": строк {}, цвет {}", label, label_rows, color);
  }
  VLOG_INFO(conditional_formatting_logger(), "Условное форматирование: раскрашено строк {}", coloured);
}

}  // namespace velto
