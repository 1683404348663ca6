#pragma once
// The end half of the violation store: the appendix of violation tables registered and one pivot
// workbook written for every stored violation table that holds rows.

#include <string_view>

#include "application/options/option_common.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class BreachStorageEndMainProcess final : public NamedOption<BreachStorageEndMainProcess, OptionCommonEndMainProcess> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::PIVOT_VIOLATION);
  static constexpr std::string_view CLASS_NAME = "BreachStorageEndMainProcess";
  using NamedOption::NamedOption;

  void save_result_processes(EndMainProcessContext& ctx) override;
};

}  // namespace velto
