/*
 * Applies the common finish to the named sheets of an existing workbook within one edit call,
 * styling each sheet before its column widths are fitted.
 */
#include "domain/edit/result_workbook.h"

#include "core/office/sheet_view.h"
#include "core/office/workbook_service.h"

namespace velto {

void finish_result_sheets(const std::filesystem::path& path_xl, const std::vector<std::string>& sheets) {
  WorkbookService::edit(path_xl, [&](xlsx::Workbook& workbook) {
    for (const auto& sheet : sheets) {
      SheetView view = WorkbookService::create_sheet_view(workbook, sheet);
      view.apply_style_default();
      view.adjust_column_width();
      view.create_table();
    }
  });
}

}  // namespace velto
