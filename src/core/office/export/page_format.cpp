/*
 * Turns row and column counts into a paper size and an orientation by fixed thresholds. The
 * general entry checks the counts, then hands over to the picture or the table rule, both
 * answering in program codes. The PDF rule stands apart: it answers in Excel codes and takes rows
 * before columns, so neither its arguments nor its results can be swapped with the others'. The
 * specific rules do not check their counts.
 */
#include "core/office/export/page_format.h"

#include <algorithm>
#include <string>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/office/office_constants.h"

namespace velto {
namespace {

auto page_format_logger() {
  static auto log = log::get("velto.core.office.export.page_format");
  return log;
}

const auto& kPageFormat = OFFICE_CONSTANTS.format;

}  // namespace

std::pair<int, int> estimate_format_sheet(int columns_count, int rows_count, bool pic) {
  if (columns_count < 1 || rows_count < 1)
    throw ValueError("Размер листа должен быть не менее 1×1, получено: колонок " + std::to_string(columns_count) +
                     ", строк " + std::to_string(rows_count));
  return pic ? estimate_format_sheet_for_pic(columns_count, rows_count) : estimate_format_sheet_for_table(columns_count);
}

std::pair<int, int> estimate_format_sheet_for_pic(int columns_count, int rows_count, int max_count_row_for_a4) {
  // With 5 columns the width is 20, so 18 rows give landscape and 20 rows give portrait, a tie
  // counting as tall.
  const int equivalent_columns = 4 * columns_count;
  const int orientation = rows_count < equivalent_columns ? kPageFormat.orientation_album : kPageFormat.orientation_book;
  // The limit itself still fits A4: with the default 30, 7 columns (28) stay on A4 and 8 columns
  // (32) need A3, however few the rows.
  const int format = std::max(equivalent_columns, rows_count) > max_count_row_for_a4 ? kPageFormat.format_a3 : kPageFormat.format_a4;
  VLOG_DEBUG(page_format_logger(), "Рисунок листа: колонок {} (эквивалент {}), строк {} → формат {}, ориентация {}", columns_count,
             equivalent_columns, rows_count, format, orientation);
  return {format, orientation};
}

std::pair<int, int> estimate_format_sheet_for_table(int columns_count) {
  if (columns_count < 6) return {kPageFormat.format_a4, kPageFormat.orientation_book};
  if (columns_count < 10) return {kPageFormat.format_a4, kPageFormat.orientation_album};
  return {kPageFormat.format_a3, kPageFormat.orientation_album};
}

std::pair<int, int> estimate_page_setup_for_excel_pdf(int rows_count, int columns_count) {
  // A column weighs as much as three rows: 10 columns with 29 rows give landscape, with 30 rows
  // portrait.
  const int orientation = 3 * columns_count > rows_count ? kExcelLandscape : kExcelPortrait;
  // Dividing by 3.0 keeps the fraction, so A3 starts at 61 rows (20.33); whole-number division
  // would hold 61 and 62 rows on A4.
  const int paper = (rows_count / 3.0 > 20.0 || columns_count > 20) ? kExcelPaperA3 : kExcelPaperA4;
  VLOG_INFO(page_format_logger(), "Лист {}×{} (строк×колонок): бумага {}, ориентация {}", rows_count, columns_count,
            paper == kExcelPaperA3 ? "A3" : "A4", orientation == kExcelLandscape ? "альбомная" : "книжная");
  return {paper, orientation};
}

}  // namespace velto
