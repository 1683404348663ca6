#pragma once
// Paper and orientation chosen from the size of a sheet. Two code systems are in use: the program's own
// (format 3 = A3, 4 = A4; orientation 1 = landscape, 0 = portrait, equal to Word's) and Excel's page
// set-up codes (paper 8 = A3, 9 = A4; orientation 1 = portrait, 2 = landscape).

#include <utility>

namespace velto {

// Excel's page set-up codes.
inline constexpr int kExcelPaperA3 = 8;
inline constexpr int kExcelPaperA4 = 9;
inline constexpr int kExcelPortrait = 1;
inline constexpr int kExcelLandscape = 2;

// (format, orientation) in program codes: the picture rule with `pic`, else the table rule. ValueError
// when a count is below 1.
std::pair<int, int> estimate_format_sheet(int columns_count, int rows_count, bool pic);
// A sheet pasted as a picture: four "row heights" per column; landscape when it is wider than tall, A3
// when its larger side exceeds `max_count_row_for_a4`.
std::pair<int, int> estimate_format_sheet_for_pic(int columns_count, int rows_count, int max_count_row_for_a4 = 30);
// A sheet pasted as a table: fewer than 6 columns A4 portrait, 6 to 9 A4 landscape, 10 or more A3 landscape.
std::pair<int, int> estimate_format_sheet_for_table(int columns_count);
// (paper, orientation) in Excel codes for a sheet exported to PDF on one page.
std::pair<int, int> estimate_page_setup_for_excel_pdf(int rows_count, int columns_count);

}  // namespace velto
