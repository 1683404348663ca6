#pragma once
// The equipment-selection currents in a model process: the branch collector always, the node
// collector when the panel asks for the node table, fed after every situation and flushed at the
// model's end.

#include <memory>
#include <string_view>

#include "application/options/option_common.h"
#include "core/enum/enum.h"
#include "domain/calc/option_save_i_/base_save_i.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// What both options of the panel "Выбор оборудования" share: the panel's name.
struct SaveI {
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::PIVOT_CONTROL);
};

class SaveIChildProcess final : public NamedOption<SaveIChildProcess, OptionCommonChildProcess>, public SaveI {
 public:
  using SaveI::NAME;
  static constexpr std::string_view CLASS_NAME = "SaveIChildProcess";
  explicit SaveIChildProcess(ChildProcessOptionKwargs kwargs);
  ~SaveIChildProcess() override;

  // Only a situation whose regime converged gives currents.
  void for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx) override;
  void save_result_process(rastr::RastrModelGOST& rm) override;

  bool has_node_collector() const { return node_ != nullptr; }

 private:
  std::unique_ptr<BaseSaveI> vetv_;
  std::unique_ptr<BaseSaveI> node_;
  bool only_choice_equipment_ = true;
};

}  // namespace velto
