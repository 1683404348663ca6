#pragma once
// The decisions of copying workbook sheets into a Word document, shared by Word over COM and by the
// document writer: the page layout of a sheet, whether its first row is a title, the block to copy,
// the Word page size and the names of the files written.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/office/office_constants.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/cell_value.h"

namespace velto {

// ValueError unless the format is 3, 4 or none and the orientation 1, 0 or none (program codes).
void check_word_layout_arguments(std::optional<int> format, std::optional<int> orientation);

// (format, orientation) in program codes: the given ones, a missing one estimated from the sheet's size
// (the picture rule with `pic`, else the table rule).
std::pair<int, int> resolve_sheet_layout(std::optional<int> format, std::optional<int> orientation, int columns_count,
                                         int rows_count, bool pic);

// Whether the first row is a title: every cell from column 2 to `columns_count` is empty (no value, an
// empty text or zero).
bool first_row_is_title(const std::function<xlsx::CellValue(std::uint32_t column)>& first_row_cell,
                        std::uint32_t columns_count);

// The block to copy of a sheet with a title: a block that begins at A1 begins at A2 (a sheet of one row
// then leaves no rows: rows() is 0).
xlsx::CellRangeRef block_below_title(xlsx::CellRangeRef used);

// Page width and height in centimetres of a format in an orientation (landscape: the longer side across).
PageSizeCm word_page_size(int format, int orientation);

// "{destination} {timestamp}" without extension: the output folder (created when missing) or the
// workbook's folder, with `new_name`, or else the workbook's name without extension; the time stamp is
// the local time as "%Y_%m_%d %H_%M_%S".
std::filesystem::path word_export_base(const std::filesystem::path& path_xl, const std::string& new_name,
                                       const std::optional<std::filesystem::path>& output_dir);

}  // namespace velto
