#pragma once
// The tables of controlled elements at the end of a run (stage 3): the stored tables of every model
// written as workbooks of the tables appendix, whose letter the note names.

#include <string_view>

#include "application/options/calc/management_fill_table.h"
#include "application/options/option_common.h"

namespace velto {

class ManagementFillTableEndMainProcess final
    : public NamedOption<ManagementFillTableEndMainProcess, OptionCommonEndMainProcess>,
      public ManagementFillTable {
 public:
  using ManagementFillTable::NAME;
  static constexpr std::string_view CLASS_NAME = "ManagementFillTableEndMainProcess";
  using NamedOption::NamedOption;

  void save_result_processes(EndMainProcessContext& ctx) override;
};

}  // namespace velto
