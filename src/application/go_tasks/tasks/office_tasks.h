#pragma once
// The Office panels of the `other` module: workbooks into Word documents and PDF files, and workbooks,
// Word documents and PDF files into PDF files, one per input or merged into one with an outline entry
// per input. Both run in the run's worker thread, one document at a time.

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// "EXCEL в WORD (PDF)".
class GoSaveExcelToWord final : public NamedGoTask<GoSaveExcelToWord, GoBaseNotModel> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOther::SAVE_EXCEL_TO_WORD);
  static constexpr std::string_view CLASS_NAME = "GoSaveExcelToWord";
  using NamedGoTask::NamedGoTask;

  // False when stopped between workbooks. A workbook that cannot be read or converted is an "Ошибка"
  // final message and the next one goes on.
  bool run_not_model() override;
};

// "Создать PDF".
class GoSaveExcelToPDF final : public NamedGoTask<GoSaveExcelToPDF, GoBaseNotModel> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOther::SAVE_EXCEL_TO_PDF);
  static constexpr std::string_view CLASS_NAME = "GoSaveExcelToPDF";
  using NamedGoTask::NamedGoTask;

  // False when stopped between files. A missing workbook and a failed merge fail the run; merging
  // without the merged file's path is refused before anything is converted.
  bool run_not_model() override;
};

}  // namespace velto
