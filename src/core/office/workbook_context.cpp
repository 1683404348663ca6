/*
 * Opens a workbook, applies the change and saves it; an exception before the save skips it.
 */
#include "core/office/workbook_context.h"

namespace velto {

void workbook_context(const std::filesystem::path& workbook_path, const std::function<void(xlsx::Workbook&)>& change) {
  xlsx::Workbook workbook = xlsx::Workbook::open(workbook_path);
  change(workbook);
  workbook.save(workbook_path);
}

}  // namespace velto
