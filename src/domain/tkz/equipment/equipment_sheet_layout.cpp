/*
 * Reworks the header of a finished pivot sheet and saves the workbook in place. The cell holding
 * the data-level name is the anchor: it gives the end of the header and of the label columns. With
 * it at row 3, column 12, the block from (2, 2) to (3, 12) is merged, row 4 is numbered from
 * column 13, and blanks are filled from row 5 down. The early returns leave the file unsaved.
 */
#include "domain/tkz/equipment/equipment_sheet_layout.h"

#include <vector>

#include "core/office/conditional_formatting.h"
#include "core/office/frame_pivot/frame_pivot_table.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/tkz/tkz_names.h"

namespace velto::tkz {
namespace {

constexpr std::uint32_t kFirstHeaderRow = 2;
constexpr std::uint32_t kNameColumn = 2;

void centre(xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  ws.update_style({{row, col}, {row, col}}, [](xlsx::Style& style) {
    style.alignment.horizontal = "center";
    style.alignment.vertical = "center";
  });
}

void merge_over(xlsx::Worksheet& ws, const xlsx::CellRangeRef& block) {
  std::vector<xlsx::CellRangeRef> overlapped;
  // Overlapping ranges are gathered first because unmerging changes the very list this loop walks
  // over.
  for (const auto& merged : ws.merged_ranges())
    if (merged.intersects(block)) overlapped.push_back(merged);
  for (const auto& merged : overlapped) ws.unmerge(merged);
  ws.merge(block);
}

bool blank(const xlsx::CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return text->empty();
  return std::holds_alternative<std::monostate>(value);
}

}  // namespace

void lay_out_equipment_sheet(const std::filesystem::path& path, const std::string& sheet) {
  if (!std::filesystem::exists(path)) return;
  xlsx::Workbook workbook = xlsx::Workbook::open(path);
  if (!workbook.has_sheet(sheet)) return;
  xlsx::Worksheet& ws = workbook.sheet(sheet);
  // The level name of the data columns marks the last row-field column and the last header row.
  const auto level = find_data_cell_position(ws, std::string(kPivotDataLevel));
  // A level cell above or left of this minimum could not close a block that starts at row 2,
  // column 2.
  if (!level || level->first <= kFirstHeaderRow || level->second < kNameColumn) return;
  const auto [header_end, label_end] = *level;
  ws.set_value(header_end, label_end, xlsx::CellValue{});
  merge_over(ws, {{kFirstHeaderRow, kNameColumn}, {header_end, label_end}});

  const std::uint32_t titles_row = header_end + 1;
  const std::uint32_t last_col = ws.max_col();
  const std::uint32_t last_row = ws.max_row();
  // The numbers replace what the row held in the data columns and start at 1 whatever the width of
  // the label block.
  for (std::uint32_t c = label_end + 1, n = 1; c <= last_col; ++c, ++n) {
    ws.set_value(titles_row, c, static_cast<std::int64_t>(n));
    centre(ws, titles_row, c);
  }
  // Starts below the numbered row and right of the labels, so empty label cells stay empty.
  for (std::uint32_t r = titles_row + 1; r <= last_row; ++r)
    for (std::uint32_t c = label_end + 1; c <= last_col; ++c)
      if (blank(ws.value(r, c))) ws.set_value(r, c, std::string(VALUE_DEFAULT));
  workbook.save(path);
}

}  // namespace velto::tkz
