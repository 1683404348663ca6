#pragma once
// The sheet rules of task workbooks: which sheets of a workbook a panel's sheet text means, and
// which rows of a sheet are switched off.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs/path_arg.h"
#include "core/table/data_table.h"

namespace velto {

class ExcelDataProcessor {
 public:
  ExcelDataProcessor() = delete;

  // "*" anywhere: every sheet whose name holds no "#", in workbook order. Otherwise each name in
  // "[...]", in the text's order, repeats kept, names with "#" left out. ValueError "Ошибка в
  // задании, не верно указаны имена листов: {sheets}" for a text with neither, "Ошибка в задании,
  // не найден лист: {name} в файле {path}" for a name the workbook lacks.
  // A text path is taken as UTF-8 (a plain conversion would use the Windows code page).
  static std::vector<std::string> resolve_sheet_names(const fs::PathArg& path, std::string_view sheets);
  // The rows without those whose status, as text, holds "#" and those whose values are all
  // missing; a frame without the status column gets one of empty texts. The input is not changed.
  static DataTable drop_inactive_rows(const DataTable& frame, std::string_view status_column = "Статус");
};

}  // namespace velto
