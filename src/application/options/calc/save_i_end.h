#pragma once
// The equipment-selection currents at the end of a run: the drawings that the tables will cite made
// at stage 1, the two workbooks written at stage 3 and the section of the note's equipment
// requirements registered with their table records.

#include <set>
#include <string>
#include <string_view>

#include "application/options/calc/save_i_child.h"
#include "application/options/option_common.h"

namespace velto {

class SaveIEndMainProcess final : public NamedOption<SaveIEndMainProcess, OptionCommonEndMainProcess>, public SaveI {
 public:
  using SaveI::NAME;
  static constexpr std::string_view CLASS_NAME = "SaveIEndMainProcess";
  using NamedOption::NamedOption;

  void prepare_drawings(EndMainProcessContext& ctx) override;
  void save_result_processes(EndMainProcessContext& ctx) override;

  // The codes of the situations the technical-specification tables hold, ascending as texts.
  std::set<std::string> table_codes() const;
};

}  // namespace velto
