/*
 * Reads one sheet of a workbook into text header rows, data rows and merged ranges, and turns such
 * a table into the map the note uses. read_table serves the default layout through two caches, one
 * of loaded workbooks and one of finished tables, while read_table_custom loads the file anew on
 * each call. Both end in read_sheet, which takes 1-based sheet rows and stores the ranges 0-based
 * from the first header row. without_leading_columns and to_table_item rely on that numbering and
 * leave their source table unchanged.
 */
#include "domain/explanatory_notes/utils/excel_reader_service.h"

#include <algorithm>
#include <cmath>

#include "core/error/error.h"
#include "core/office/workbook_service.h"
#include "core/text/path_text.h"
#include "core/xlsx/worksheet.h"

namespace velto::notes {
namespace {

// A whole number reads without a decimal part, whatever kind the file stored it as.
std::string cell_text(const xlsx::CellValue& value) {
  // A stored 2026.0 gives "2026", while 2.5 or a text goes on to the display text. Below 1e15 the
  // cast fits long long and a double still holds whole numbers exactly.
  if (const double* number = std::get_if<double>(&value); number && std::isfinite(*number) &&
                                                            *number == std::floor(*number) && std::abs(*number) < 1e15)
    return std::to_string(static_cast<long long>(*number));
  return xlsx::to_display_text(value);
}

// Sheet columns count from 1. The caller passes one width for the whole sheet, so its rows come
// out equally long.
std::vector<std::string> row_texts(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t width) {
  std::vector<std::string> texts;
  texts.reserve(width);
  for (std::uint32_t c = 1; c <= width; ++c) texts.push_back(cell_text(ws.value(row, c)));
  return texts;
}

Node text_list(const std::vector<std::string>& texts) {
  Node list = Node::list();
  for (const std::string& text : texts) list.push_back(text);
  return list;
}

}  // namespace

ExcelTableData ExcelTableData::without_leading_columns(std::size_t count) const {
  ExcelTableData out;
  // The cut stops at the row's own length, so a row with fewer than `count` cells becomes empty
  // instead of moving the iterator past its end.
  const auto cut = [count](const std::vector<std::string>& row) {
    return std::vector<std::string>(row.begin() + static_cast<std::ptrdiff_t>(std::min(count, row.size())), row.end());
  };
  for (const auto& row : header_rows) out.header_rows.push_back(cut(row));
  for (const auto& row : data_rows) out.data_rows.push_back(cut(row));
  const int shift = static_cast<int>(count);
  for (const auto& range : merge_ranges) {
    // With a shift of 2, a range over columns 0 to 1 is dropped, one over 1 to 3 becomes 0 to 1,
    // and one over 0 to 2 shrinks to column 0. Row bounds stay as they are.
    if (range[3] < shift) continue;
    out.merge_ranges.push_back({range[0], std::max(0, range[1] - shift), range[2], range[3] - shift});
  }
  return out;
}

Node ExcelTableData::to_table_item(const std::string& caption) const {
  Node header = Node::list();
  for (const auto& row : header_rows) header.push_back(text_list(row));
  Node rows = Node::list();
  for (const auto& row : data_rows) rows.push_back(text_list(row));
  Node merges = Node::list();
  for (const auto& range : merge_ranges)
    merges.push_back(Node::list({std::int64_t{range[0]}, std::int64_t{range[1]}, std::int64_t{range[2]}, std::int64_t{range[3]}}));
  return Node::map({{"header_rows", header},
                    {"merge_ranges", merges},
                    {"rows", rows},
                    {"caption", caption},
                    {"repeat_header_rows", true}});
}

ExcelTableData ExcelReaderService::read_table(const std::filesystem::path& path, const std::string& sheet_name) {
  // The file must exist even when its table is already cached, because this check comes before the
  // lookup.
  if (!std::filesystem::exists(path)) throw FileNotFoundError("Файл не найден: " + text::path_text(path));
  if (!cache_enabled) return read_table_custom(path, sheet_name);
  const auto key = std::make_pair(path, sheet_name);
  // The key is the path as given plus the sheet name. A hit does not look at the file again, so a
  // workbook rewritten in the meantime is seen only after clear_cache.
  if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
  // The sheets of one workbook are read from one load of it.
  auto book = workbooks_.find(path);
  // The workbook is kept before the sheet is looked up. If the sheet is missing, read_sheet
  // throws, no table is cached, and the loaded workbook still serves later calls.
  if (book == workbooks_.end()) book = workbooks_.emplace(path, WorkbookService::load(path, true)).first;
  ExcelTableData table =
      read_sheet(book->second, path, sheet_name, HEADER_FIRST_ROW, HEADER_LAST_ROW, DATA_START_ROW);
  cache_.emplace(key, table);
  return table;
}

ExcelTableData ExcelReaderService::read_table_custom(const std::filesystem::path& path, const std::string& sheet_name,
                                                     int header_first_row, int header_last_row,
                                                     int data_start_row) const {
  xlsx::Workbook workbook = WorkbookService::load(path, true);
  return read_sheet(workbook, path, sheet_name, header_first_row, header_last_row, data_start_row);
}

ExcelTableData ExcelReaderService::read_sheet(xlsx::Workbook& workbook, const std::filesystem::path& path,
                                              const std::string& sheet_name, int header_first_row,
                                              int header_last_row, int data_start_row) {
  if (!workbook.has_sheet(sheet_name))
    throw KeyError("Лист \"" + sheet_name + "\" не найден в " + text::path_text(path));
  const xlsx::Worksheet& ws = workbook.sheet(sheet_name);
  const std::uint32_t width = ws.max_col();
  const std::uint32_t last_row = ws.max_row();

  ExcelTableData table;
  for (int r = header_first_row; r <= header_last_row; ++r)
    table.header_rows.push_back(row_texts(ws, static_cast<std::uint32_t>(r), width));
  for (const xlsx::CellRangeRef& range : ws.merged_ranges()) {
    // Ranges wholly above the header, such as a merged title, or starting below the last row are
    // left out. With the header at row 2, a block over rows 2 to 3 of column 1 becomes {0, 0, 1,
    // 0}.
    if (static_cast<int>(range.last.row) < header_first_row || range.first.row > last_row) continue;
    // A range that begins above the header is clipped to its first row.
    table.merge_ranges.push_back({std::max(0, static_cast<int>(range.first.row) - header_first_row),
                                  static_cast<int>(range.first.col) - 1,
                                  static_cast<int>(range.last.row) - header_first_row,
                                  static_cast<int>(range.last.col) - 1});
  }
  // The lower bound of 1 keeps a zero or negative start from wrapping to a huge unsigned row. A
  // start beyond the last row leaves data_rows empty, which is_empty reports.
  for (std::uint32_t r = static_cast<std::uint32_t>(std::max(1, data_start_row)); r <= last_row; ++r)
    table.data_rows.push_back(row_texts(ws, r, width));
  return table;
}

}  // namespace velto::notes
