/*
 * Picks the sheets of a task workbook and the rows in them that are to be processed. The sheet
 * text is checked and then matched against the names in the workbook; the row filter works
 * separately on a table already read. In both, a "#" switches an item off.
 */
#include "domain/services/excel_data_processor.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/office/workbook_service.h"
#include "core/table/table_select.h"
#include "core/text/path_text.h"

namespace velto {

std::vector<std::string> ExcelDataProcessor::resolve_sheet_names(const fs::PathArg& path_arg,
                                                                  std::string_view sheets) {
  const std::filesystem::path& path = path_arg.path();
  // A "*" takes precedence, so names in brackets beside it are not looked at.
  const bool all = sheets.find('*') != std::string_view::npos;
  if (!all && sheets.find('[') == std::string_view::npos)
    throw ValueError("Ошибка в задании, не верно указаны имена листов: " + std::string(sheets));
  // Opened only after the text has passed the check, so a malformed text fails without reading the
  // file.
  const std::vector<std::string> names = WorkbookService::load(path, true).sheet_names();
  std::vector<std::string> result;
  if (all) {
    for (const auto& name : names)
      if (name.find('#') == std::string::npos) result.push_back(name);
    return result;
  }
  std::size_t from = 0;
  while ((from = sheets.find('[', from)) != std::string_view::npos) {
    const std::size_t close = sheets.find(']', from + 1);
    // An unclosed bracket ends the scan, and the names collected so far are still returned.
    if (close == std::string_view::npos) break;
    if (close == from + 1) {  // "[]" names nothing; its "]" may close the next name
      from = close;
      continue;
    }
    const std::string name(sheets.substr(from + 1, close - from - 1));
    from = close + 1;
    // Checked before the "#" test, so a switched-off name that the workbook lacks is still an
    // error.
    if (std::find(names.begin(), names.end(), name) == names.end())
      throw ValueError("Ошибка в задании, не найден лист: " + name + " в файле " + text::path_text(path));
    if (name.find('#') == std::string::npos) result.push_back(name);
  }
  return result;
}

DataTable ExcelDataProcessor::drop_inactive_rows(const DataTable& frame, std::string_view status_column) {
  DataTable table = frame;
  const ColumnKey status{std::string(status_column)};
  if (!table.contains(status))
    table.add_column(status, Column(ColumnType::Text, std::vector<Value>(table.row_count(), Value{std::string()})));
  // Taken after the column may have been added, as position needs it to be there.
  const std::size_t status_position = table.position(status);
  return filter_rows(table, [&](const RowView& row) {
    const Value value = row[status_position];
    if (!is_empty(value) && as_text(value).find('#') != std::string::npos) return false;
    for (std::size_t c = 0; c < row.size(); ++c)
      if (!is_empty(row[c])) return true;
    return false;
  });
}

}  // namespace velto
