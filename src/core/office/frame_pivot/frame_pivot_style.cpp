/*
 * Turns a sheet holding a plain pivot into a formatted report by reading the layout back from its
 * cells. style_frame_pivot_worksheet runs the steps in a fixed order, each working on what the
 * earlier ones left in the sheet. Most steps find the border between labels and data by the cell
 * with the text "Данные" and fall back or do nothing when it is absent, as with a pivot of one
 * data field. The two style_frame_pivot_sheet overloads add the sheet lookup and, for a path, the
 * load and save.
 */
#include "core/office/frame_pivot/frame_pivot_style.h"

#include <algorithm>
#include <map>

#include "core/log/log.h"
#include "core/office/conditional_formatting.h"
#include "core/office/frame_pivot/frame_pivot_table.h"
#include "core/office/office_constants.h"
#include "core/office/sheet_view.h"
#include "core/office/workbook_service.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "core/xlsx/workbook.h"

namespace velto {
namespace {

auto frame_pivot_style_logger() {
  static auto log = log::get("velto.core.office.frame_pivot");
  return log;
}

constexpr double kHeaderRowHeight = 36.0;
constexpr double kMinAdaptiveWidth = 10.0;
constexpr double kMaxAdaptiveWidth = 45.0;
constexpr std::uint32_t kHeaderRow = 2;
constexpr std::uint32_t kNameColumn = 2;
constexpr std::uint32_t kDefaultLabelColumns = 5;
constexpr std::string_view kNameTitle = "Наименование";


// An empty text counts as not filled, so a cell written as "" does not stop the searches for
// headings and labels.
bool filled(const xlsx::CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return !text->empty();
  return !xlsx::is_empty(value);
}

bool filled(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) { return filled(ws.value(row, col)); }

// Whether some cell of the column in rows `first_row` to `last_row` (within the used rows) holds a value.
bool column_has_value(const xlsx::Worksheet& ws, std::uint32_t col, std::uint32_t first_row, std::uint32_t last_row) {
  last_row = std::min(last_row, ws.max_row());
  for (std::uint32_t r = first_row; r <= last_row; ++r)
    if (filled(ws, r, col)) return true;
  return false;
}

void centre(xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  ws.update_style({{row, col}, {row, col}}, [](xlsx::Style& style) {
    style.alignment.horizontal = "center";
    style.alignment.vertical = "center";
  });
}

// Only the first non-empty text of row 1 is restyled. Its font is replaced as a whole, not just
// made bold, so a size or colour set earlier is dropped.
void bold_title(xlsx::Worksheet& ws) {
  for (std::uint32_t c = 1; c <= ws.max_col(); ++c) {
    const auto value = ws.value(1, c);
    if (const auto* text = std::get_if<std::string>(&value); text && !text->empty()) {
      ws.update_style({{1, c}, {1, c}}, [](xlsx::Style& style) {
        style.font = xlsx::Font{};
        style.font.name = std::string(OFFICE_CONSTANTS.other.font_name_default);
        style.font.bold = true;
      });
      return;
    }
  }
}

// Bottom right corner of the block that starts at B2; both ends are inclusive. The corner has no
// meaning when `placed` is false.
struct NameBlock {
  std::uint32_t end_row = kHeaderRow;
  std::uint32_t end_col = kNameColumn;
  bool placed = true;
};

// The "Наименование" block: header row 2 and column B, up to the first heading right of it and the first
// label below it. It never covers the "Данные" cell, which the later steps look for: it stops above it,
// or, when "Данные" stands in B2 itself, it is not placed.
NameBlock name_block_extent(const xlsx::Worksheet& ws) {
  NameBlock block;
  const std::uint32_t max_col = ws.max_col();
  // Example: in a sheet of 8 columns with the first heading in D2 and the first label in B5, the
  // block is B2:C4. Without a heading to the right it runs to the last used column.
  block.end_col = max_col;
  for (std::uint32_t c = kNameColumn + 1; c <= max_col; ++c)
    if (filled(ws, kHeaderRow, c)) {
      block.end_col = c - 1;
      break;
    }
  const std::uint32_t last_looked = std::min<std::uint32_t>(99, ws.max_row());
  // Without a label in rows 3 to 99 the block runs to the last row looked at; the maximum keeps it
  // from ending above row 2 in a shorter sheet.
  block.end_row = std::max(last_looked, kHeaderRow);
  for (std::uint32_t r = kHeaderRow + 1; r <= last_looked; ++r)
    if (filled(ws, r, kNameColumn)) {
      block.end_row = r - 1;
      break;
    }
  if (const auto data_cell = find_data_cell_position(ws, std::string(kPivotDataLevel))) {
    // Shortening by rows is tried first: "Данные" in C4 ends the block at row 3 with its width
    // kept. Only when the cell stands in row 2 itself is the block narrowed by columns.
    const auto [row, col] = *data_cell;
    const bool covered = row >= kHeaderRow && row <= block.end_row && col >= kNameColumn && col <= block.end_col;
    if (covered && row > kHeaderRow)
      block.end_row = row - 1;
    else if (covered && col > kNameColumn)
      block.end_col = col - 1;
    else if (covered)
      block.placed = false;
  }
  return block;
}

// Merges a block, replacing the merged blocks it overlaps.
void merge_over(xlsx::Worksheet& ws, const xlsx::CellRangeRef& block) {
  // Collected first and unmerged afterwards, because unmerging changes the list of merged ranges
  // being walked.
  std::vector<xlsx::CellRangeRef> overlapped;
  for (const auto& merged : ws.merged_ranges())
    if (merged.intersects(block)) overlapped.push_back(merged);
  for (const auto& merged : overlapped) ws.unmerge(merged);
  ws.merge(block);
}

// Writes 1, 2, 3 and so on from `first_col`. A filled first cell means the row is already in use,
// and nothing in it is overwritten.
void number_columns(xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t first_col) {
  const std::uint32_t max_col = ws.max_col();
  if (first_col > max_col) return;
  if (filled(ws, row, first_col)) {
    VLOG_DEBUG(frame_pivot_style_logger(), "Строка {} уже содержит данные, нумерация колонок пропущена", row);
    return;
  }
  std::uint32_t last_col = max_col;
  // Leaves out trailing columns with nothing in rows 2 to 11; when no column qualifies, the
  // numbering runs to the last used one. The unsigned countdown ends because `first_col` is at
  // least 1 here.
  for (std::uint32_t c = max_col; c >= first_col; --c)
    if (column_has_value(ws, c, 2, 11)) {
      last_col = c;
      break;
    }
  for (std::uint32_t c = first_col; c <= last_col; ++c) {
    ws.set_value(row, c, static_cast<std::int64_t>(c - first_col + 1));
    centre(ws, row, c);
  }
}

void name_block(xlsx::Worksheet& ws) {
  const NameBlock block = name_block_extent(ws);
  if (!block.placed) {
    VLOG_DEBUG(frame_pivot_style_logger(), "Ячейка B2 содержит \"Данные\", блок \"Наименование\" не создан");
    return;
  }
  ws.set_value(kHeaderRow, kNameColumn, std::string(kNameTitle));
  centre(ws, kHeaderRow, kNameColumn);
  if (block.end_col > kNameColumn || block.end_row > kHeaderRow)
    merge_over(ws, {{kHeaderRow, kNameColumn}, {block.end_row, block.end_col}});
  // Numbers the data columns in the row just below the block: for a block B2:C4, row 5 gets 1 in
  // D, 2 in E and so on.
  number_columns(ws, block.end_row + 1, block.end_col + 1);
}

// The first cell of rows 1 to 19 whose text, blanks around it removed, is "Данные".
std::optional<std::pair<std::uint32_t, std::uint32_t>> find_data_cell_trimmed(const xlsx::Worksheet& ws) {
  const std::uint32_t rows = std::min<std::uint32_t>(19, ws.max_row());
  const std::uint32_t cols = ws.max_col();
  for (std::uint32_t r = 1; r <= rows; ++r)
    for (std::uint32_t c = 1; c <= cols; ++c) {
      const auto value = ws.value(r, c);
      if (const auto* text = std::get_if<std::string>(&value); text && text::strip(*text) == kPivotDataLevel)
        return std::make_pair(r, c);
    }
  return std::nullopt;
}

double adaptive_width(const xlsx::Worksheet& ws, std::uint32_t col) {
  std::size_t longest = 0;
  const std::uint32_t rows = std::min<std::uint32_t>(500, ws.max_row());
  for (std::uint32_t r = 1; r <= rows; ++r) {
    // Covered cells of a merge are passed over; its first cell still counts with its whole text.
    if (ws.is_merge_covered({r, col})) continue;
    const auto value = ws.value(r, col);
    if (filled(value)) longest = std::max(longest, text::utf8_length(xlsx::to_display_text(value)));
  }
  // Two characters of room, then the limits: a longest text of 3 gives 10, of 12 gives 14, of 60
  // gives 45.
  return std::clamp(static_cast<double>(longest + 2), kMinAdaptiveWidth, kMaxAdaptiveWidth);
}

void column_widths(xlsx::Worksheet& ws, const PivotStyleOptions& options) {
  const std::uint32_t max_col = ws.max_col();
  std::uint32_t label_cols = 0;
  bool adaptive = options.adaptive_index_cols;
  if (const auto data_cell = find_data_cell_trimmed(ws)) {
    // The "Данные" column is itself a label column, so with it in column 4, columns 1 to 4 get
    // label widths and column 5 begins the data.
    label_cols = data_cell->second;
  } else {
    VLOG_WARN(frame_pivot_style_logger(), "Не найдена колонка \"Данные\", эвристика: первые {} = {}, остальные = {}",
              kDefaultLabelColumns, text::float_repr(options.row_width), text::float_repr(options.data_width));
    label_cols = std::min(kDefaultLabelColumns, max_col);
    // Without the "Данные" cell the label count is a guess, so these columns take the fixed width
    // rather than one fitted to what may be data.
    adaptive = false;
  }
  for (std::uint32_t c = 1; c <= label_cols; ++c)
    ws.set_column_width(c, adaptive ? adaptive_width(ws, c) : options.row_width);
  for (std::uint32_t c = label_cols + 1; c <= max_col; ++c) ws.set_column_width(c, options.data_width);
}

void freeze_header(xlsx::Worksheet& ws, const PivotTaskConfig& config) {
  const auto data_cell = find_data_cell_position(ws, std::string(kPivotDataLevel));
  if (!data_cell) {
    VLOG_DEBUG(frame_pivot_style_logger(), "Ячейка \"Данные\" не найдена, закрепление областей пропущено");
    return;
  }
  // With captions in the columns one more row is frozen: for "Данные" in row 4 the pane starts at
  // row 6, otherwise at row 5. An unset `data_in_rows` does not equal false and counts as rows
  // here.
  const std::uint32_t freeze_row = data_cell->first + (config.data_in_rows == false ? 2 : 1);
  if (freeze_row <= ws.max_row()) ws.freeze_panes(xlsx::CellRef{freeze_row, 1});
}

void number_format(xlsx::Worksheet& ws, const PivotTaskConfig& config) {
  const auto data_cell = find_data_cell_position(ws, std::string(kPivotDataLevel));
  if (!data_cell) {
    VLOG_DEBUG(frame_pivot_style_logger(), "Ячейка \"Данные\" не найдена, числовой формат не применен");
    return;
  }
  // With `data_in_rows` true the "Данные" column holds captions, so the data starts one column to
  // the right; unset or false starts at the column itself.
  const std::uint32_t first_col = data_cell->second + (config.data_in_rows == true ? 1 : 0);
  // Old style to its copy with the number format. Each distinct style is copied once, which keeps
  // the borders, font and alignment of the cells and avoids adding a style per cell.
  std::map<xlsx::StyleId, xlsx::StyleId> restyled;
  // The bounds are computed once: each call walks the whole sheet.
  const std::uint32_t last_row = ws.max_row();
  const std::uint32_t last_col = ws.max_col();
  for (std::uint32_t r = data_cell->first + 1; r <= last_row; ++r)
    for (std::uint32_t c = first_col; c <= last_col; ++c) {
      const xlsx::CellRef cell{r, c};
      const auto value = ws.value(cell);
      const bool number = std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value);
      // Texts, such as the "-" of a pivot cell without a value, keep their style.
      if (!number || ws.is_merge_covered(cell)) continue;
      const xlsx::StyleId old_id = ws.style_id(cell);
      auto it = restyled.find(old_id);
      if (it == restyled.end()) {
        xlsx::Style style = ws.workbook().style(old_id);
        style.number_format = std::string(kPivotNumberFormat);
        it = restyled.emplace(old_id, ws.workbook().add_style(style)).first;
      }
      ws.set_style_id(cell, it->second);
    }
}

// Failures are logged and end here, so a colour scale that cannot be applied does not lose the
// styling already done.
void colour_scales(xlsx::Worksheet& ws, const ConditionalFormattingConfig& formatting) {
  try {
    const auto data_cell = find_data_cell_position(ws, std::string(kPivotDataLevel));
    std::optional<CellRange> range;
    if (data_cell) range = CellRange{data_cell->first + 1, ws.max_row(), data_cell->second, ws.max_col()};
    if (!range || !range->valid()) {
      VLOG_WARN(frame_pivot_style_logger(), "Не удалось определить диапазон для условного форматирования");
      return;
    }
    apply_conditional_formatting_to_range(ws, *range, formatting);
  } catch (const std::exception& e) {
    VLOG_WARN(frame_pivot_style_logger(), "Ошибка при применении условного форматирования: {}", e.what());
  }
}

}  // namespace

void style_frame_pivot_worksheet(xlsx::Worksheet& ws, const PivotTaskConfig& task_config,
                                 const PivotStyleOptions& options) {
  SheetView view = WorkbookService::create_sheet_view(ws.workbook(), ws.name());
  // Comes first because it restyles the sheet in general; the title font, centring and number
  // format set below must come after it to last.
  view.apply_style_default(kHeaderRow);
  bold_title(ws);
  ws.set_row_height(1, kHeaderRowHeight);
  ws.set_row_height(2, kHeaderRowHeight);
  // Runs before column_widths, as fitted widths measure the texts and numbers it writes, and
  // before the freezing and formatting steps, which look up "Данные" again.
  name_block(ws);
  column_widths(ws, options);
  ws.set_column_hidden(1, true);
  freeze_header(ws, task_config);
  if (task_config.data_number_format_not_0) number_format(ws, task_config);
  if (options.apply_conditional_formatting && task_config.conditional_formatting)
    colour_scales(ws, *task_config.conditional_formatting);
}

bool style_frame_pivot_sheet(xlsx::Workbook& workbook, const PivotTaskConfig& task_config,
                             const PivotStyleOptions& options) {
  if (!workbook.has_sheet(task_config.sheet_name)) {
    VLOG_WARN(frame_pivot_style_logger(), "Лист {} не найден в workbook", task_config.sheet_name);
    return false;
  }
  style_frame_pivot_worksheet(workbook.sheet(task_config.sheet_name), task_config, options);
  VLOG_INFO(frame_pivot_style_logger(), "Применена полная стилизация к листу {}", task_config.sheet_name);
  return true;
}

void style_frame_pivot_sheet(const std::filesystem::path& path_xl, const PivotTaskConfig& task_config,
                             const PivotStyleOptions& options) {
  const std::string file_text = text::path_text(path_xl);
  if (!std::filesystem::exists(path_xl)) {
    VLOG_WARN(frame_pivot_style_logger(), "Файл {} не существует, стилизация пропущена", file_text);
    return;
  }
  try {
    xlsx::Workbook workbook = xlsx::Workbook::open(path_xl);
    // A missing sheet returns false and the file is not rewritten; an exception skips the save as
    // well.
    if (style_frame_pivot_sheet(workbook, task_config, options)) workbook.save(path_xl);
  } catch (const std::exception& e) {
    VLOG_WARN(frame_pivot_style_logger(), "Ошибка при применении стилизации к {}: {}", file_text, e.what());
  }
}

}  // namespace velto
