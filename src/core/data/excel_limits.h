#pragma once
// The limits of an Excel workbook that the table writers keep to (part of the Office constants).

#include <string_view>

namespace velto {

struct ExcelLimits {
  int row_max = 1048576;
  int row_max_recommended = 100000;
  int max_len_sheet_name = 31;
  std::string_view expansion = ".xlsx";
};

inline constexpr ExcelLimits EXCEL_LIMITS{};

}  // namespace velto
