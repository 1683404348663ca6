#include "domain/explanatory_notes/notes/ur_fill/workbook_table_section.h"

namespace velto::notes {

std::shared_ptr<SectionBase> workbook_table_section(const ExcelTableData& table, const std::string& caption, bool last) {
  SectionOptions options;
  options.page_break_before = true;
  options.orientation = "landscape";
  if (last) options.orientation_after = "portrait";
  auto section = std::make_shared<SectionBase>("", 5, options);
  section->add_table(table.to_table_item(caption));
  return section;
}

}  // namespace velto::notes
