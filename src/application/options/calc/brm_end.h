#pragma once
// The end option of the panel "БРМ": in stage 3 it registers the reactive-balance section for the
// steady-state note; without an enabled note panel it writes a note of its own holding only that
// section.

#include <string_view>

#include "application/options/calc/manager_option_end_calc.h"
#include "application/options/option_common.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class BrmEndMainProcess final : public NamedOption<BrmEndMainProcess, OptionCommonEndMainProcess>,
                                public IStandaloneNoteOption {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::BRM);
  static constexpr std::string_view CLASS_NAME = "BrmEndMainProcess";
  using NamedOption::NamedOption;

  void save_result_processes(EndMainProcessContext& ctx) override;
  void create_standalone_note(EndMainProcessContext& ctx) override;
};

}  // namespace velto
