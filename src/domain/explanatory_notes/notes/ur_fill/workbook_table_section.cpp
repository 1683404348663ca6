/*
 * Wraps one workbook table and its caption in a landscape page section, passing `last` on to the
 * layout.
 */
#include "domain/explanatory_notes/notes/ur_fill/workbook_table_section.h"

namespace velto::notes {

std::shared_ptr<SectionBase> workbook_table_section(const ExcelTableData& table, const std::string& caption, bool last) {
  auto section = landscape_page_section(last);
  section->add_table(table.to_table_item(caption));
  return section;
}

}  // namespace velto::notes
