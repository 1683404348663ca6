/*
 * Applies a change to a workbook on disk, editing the existing file through WorkbookService or
 * building a new one in memory and saving it after the change.
 */
#include "domain/calc/option_save_i_/workbook_sheet.h"

#include "core/office/workbook_service.h"
#include "core/xlsx/worksheet.h"

namespace velto::save_i_detail {

void edit_or_create(const std::filesystem::path& path, const std::function<void(xlsx::Workbook&)>& change) {
  if (std::filesystem::is_regular_file(path)) {
    WorkbookService::edit(path, change);
    return;
  }
  xlsx::Workbook workbook = xlsx::Workbook::create();
  // If the change throws, the save is not reached and no file is written here.
  change(workbook);
  WorkbookService::save(path, workbook);
}

xlsx::Worksheet& fresh_sheet(xlsx::Workbook& workbook, const std::string& name) {
  if (workbook.has_sheet(name)) return workbook.replace_sheet(name);
  return workbook.add_sheet(name);
}

}  // namespace velto::save_i_detail
