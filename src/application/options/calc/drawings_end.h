#pragma once
// The drawings at the end of a calc run: the calculation's drawings numbered, their Word document
// (with its PDF when asked for) registered as the graphics appendix of the note, and their list.

#include <string_view>

#include "application/options/option_common.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class DrawingsEndMainProcess final : public NamedOption<DrawingsEndMainProcess, OptionCommonEndMainProcess> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::RG2_DRAWINGS);
  static constexpr std::string_view CLASS_NAME = "DrawingsEndMainProcess";
  using NamedOption::NamedOption;

  void save_result_processes(EndMainProcessContext& ctx) override;
};

class DrawingsListEndMainProcess final
    : public NamedOption<DrawingsListEndMainProcess, OptionCommonEndMainProcess> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::RG2_DRAWINGS);
  static constexpr std::string_view CLASS_NAME = "DrawingsListEndMainProcess";
  using NamedOption::NamedOption;

  void save_result_processes(EndMainProcessContext& ctx) override;
};

}  // namespace velto
