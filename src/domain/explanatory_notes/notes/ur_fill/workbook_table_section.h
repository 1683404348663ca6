#pragma once
// A workbook table as a page of the note: an untitled level-5 subsection with a page break before it,
// landscape, and portrait again after it when it is the last table of its section.

#include <memory>
#include <string>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/utils/excel_reader_service.h"

namespace velto::notes {

std::shared_ptr<SectionBase> workbook_table_section(const ExcelTableData& table, const std::string& caption, bool last);

}  // namespace velto::notes
