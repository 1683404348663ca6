#pragma once
// The end option of the panel "БМ": registers the power-balance section of the note when the run
// wrote "Баланс мощности.xlsx".

#include <string_view>

#include "application/options/option_common.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class BmEndMainProcess final : public NamedOption<BmEndMainProcess, OptionCommonEndMainProcess> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::BM);
  static constexpr std::string_view CLASS_NAME = "BmEndMainProcess";
  using NamedOption::NamedOption;

  void save_result_processes(EndMainProcessContext& ctx) override;
};

}  // namespace velto
