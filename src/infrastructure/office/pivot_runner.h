#pragma once
// The one road to a pivot workbook: the description is checked against the data, the method chosen
// (the native Excel pivot only up to 100000 source rows and only where Excel runs, the static pivot
// otherwise, with a warning among the final messages), the pivot built and the source sheet hidden
// when asked.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"

namespace velto {

namespace xlsx {
class Workbook;
}

// Source of the pivot builders' final messages.
inline constexpr std::string_view kPivotMessagesSource = "Сводные таблицы";

struct PivotRunner {
  std::string name_sheet_data;
  const DataTable& data;
  std::filesystem::path workbook_path;
  // The builders set its source sheet.
  PivotTaskConfig& config;
  PivotMethod pivot_method = PivotMethod::AUTO;

  // Builds the pivot and returns the method used (EXCEL or FRAME), which also replaces `pivot_method`.
  // Value errors of an invalid description reach the caller before anything is written.
  PivotMethod execute(bool hide_sheet_data, const std::optional<std::string>& title_table,
                      bool save_source_data = true);

 private:
  PivotMethod choose_method(const std::optional<std::string>& title_table) const;
};

// The method a pivot of `rows` source rows is built with: AUTO resolved by the row count, the native
// pivot replaced by the static one above the recommended row count or where Excel does not run, each
// replacement with its warning among the final messages. `title` names the pivot in those warnings.
PivotMethod choose_pivot_method(PivotMethod requested, std::size_t rows, const std::string& title);

// The static pivot into an open workbook that the caller saves, so that the pivots of one workbook share
// one load and one save: checked and built as execute does with the FRAME method.
void frame_pivot_into(xlsx::Workbook& workbook, const std::string& name_sheet_data, const DataTable& data,
                      PivotTaskConfig& config, const std::optional<std::string>& title_table = std::nullopt,
                      bool save_source_data = true);

// PivotRunner{...}.execute(...); a missing method means AUTO.
PivotMethod choice_pivot(const std::string& name_sheet_data, const DataTable& data, const std::filesystem::path& path_xl,
                         PivotTaskConfig& task_config, bool hide_sheet_data = false,
                         const std::optional<std::string>& title_table = std::nullopt,
                         std::optional<PivotMethod> pivot_method = std::nullopt, bool save_source_data = true);

}  // namespace velto
