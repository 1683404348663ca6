#pragma once
// The description of one pivot table, shared by the native Excel pivot and the static pivot computed
// from a data table, with its check against the columns of the source data and the choice of method.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/enum/enum.h"
#include "core/office/conditional_formatting.h"

namespace velto {

VELTO_ENUM(PivotMethod,
           (AUTO, "auto"),
           (EXCEL, "excel"),
           (FRAME, "frame"));

// The custom-pivot check box of the panels: EXCEL when set, FRAME when not.
PivotMethod resolve_pivot_method(bool custom);

struct PivotTaskConfig {
  std::string sheet_name;
  std::string pivot_name;
  std::vector<std::string> row_fields;
  std::vector<std::string> column_fields;
  // Source column → caption of the data field, in display order.
  std::vector<std::pair<std::string, std::string>> data_fields;
  std::optional<std::vector<std::string>> page_fields;
  std::optional<ConditionalFormattingConfig> conditional_formatting;
  // Several data fields: nullopt or true, one row per data field; false, one column per data field.
  std::optional<bool> data_in_rows;
  bool data_number_format_not_0 = false;
  // printf-style format of real values in the static pivot; nullopt writes them as they are.
  std::optional<std::string> float_format = std::string("%.2f");
  // Sheet of the source data; set by the builders.
  std::optional<std::string> source_sheet;
  int pivot_start_row = 1;
  int pivot_start_column = 0;
  bool pivot_index_sort = true;
  std::set<std::string> manual_order_row_fields;

  // The page fields; ValueError 'Отсутствуют значения в поле фильтров ("page_fields")' when there are none.
  std::vector<std::string> resolved_page_fields() const;
  // Checks the description against the column titles of the source data; ValueError naming the fault.
  void validate_columns(const std::set<std::string>& available_columns) const;
};

}  // namespace velto
