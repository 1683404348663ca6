#pragma once
// The note's section on the currents for the choice of equipment: a heading, one paragraph naming the
// tables, and each technical-specification table that the equipment-selection option wrote, copied
// from its sheet. Its input is the first section appendix of that kind; it also answers the table
// reference that the conclusion quotes.

#include <memory>
#include <string>
#include <utility>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/utils/excel_reader_service.h"

namespace velto::notes {

class AppendixManager;

class RequirementsSectionBuilder {
 public:
  static constexpr const char* DEFAULT_TITLE =
      "Технические требования к параметрам основного электротехнического оборудования";

  RequirementsSectionBuilder(ExcelReaderService& reader, std::string main_section_number)
      : reader_(&reader), main_section_number_(std::move(main_section_number)) {}

  // `count`: the titled level-2 sections the note holds so far. No appendix of the kind: no section
  // and the reference "_".
  std::pair<std::shared_ptr<SectionBase>, std::string> build(const AppendixManager& appendix_manager, int count) const;

 private:
  ExcelReaderService* reader_;
  std::string main_section_number_;
};

}  // namespace velto::notes
