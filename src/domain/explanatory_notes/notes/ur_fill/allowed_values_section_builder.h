#pragma once
// The allowed-value tables of "Контролируемые элементы.xlsx" at the end of the note's section
// "Расчетные условия": a sentence on the allowed current loads, one on the allowed voltages, and the
// tables themselves, each on a landscape page.

#include <filesystem>
#include <string>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/utils/excel_reader_service.h"

namespace velto::notes {

class AllowedValuesSectionBuilder {
 public:
  // `workbook` defaults to "Контролируемые элементы.xlsx" in the run folder.
  AllowedValuesSectionBuilder(ExcelReaderService& reader, std::string section_number,
                              std::filesystem::path workbook = {});

  // Adds the paragraphs and the table subsections; the number of tables added (0 without the
  // workbook). Numbers start at "{section}.1" in each call.
  int build(SectionBase& section) const;

 private:
  ExcelReaderService* reader_;
  std::string section_number_;
  std::filesystem::path workbook_;
};

}  // namespace velto::notes
