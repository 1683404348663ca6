#include "application/options/calc/save_i_child.h"

#include "application/options/calc/save_i_panel.h"
#include "domain/calc/option_save_i_/node_save_i.h"
#include "domain/calc/option_save_i_/vetv_save_i.h"

namespace velto {

SaveIChildProcess::SaveIChildProcess(ChildProcessOptionKwargs kwargs) : NamedOption(std::move(kwargs)) {
  // A switched-off panel collects nothing, so it does not read the model either.
  if (!panel_enabled() || !this->kwargs().KEY_RM) return;
  rastr::RastrModelGOST& rm = *this->kwargs().KEY_RM;
  vetv_ = std::make_unique<VetvSaveI>(rm);
  if (save_i_panel::create_table_node_max_i(*data_panel())) node_ = std::make_unique<NodeSaveI>(rm);
  only_choice_equipment_ = save_i_panel::only_choice_equipment(*data_panel());
}

SaveIChildProcess::~SaveIChildProcess() = default;

void SaveIChildProcess::for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx) {
  // A regime that did not converge leaves the model's currents at whatever the last iteration made them.
  if (!vetv_ || !ctx.KEY_RM_RGM.value_or(false)) return;
  SaveIArguments arguments;
  if (!ctx.combinations_info.empty()) arguments.combinations = ctx.combinations_info;
  arguments.only_choice_equipment = only_choice_equipment_;
  vetv_->for_control(rm, arguments);
  if (node_) node_->for_control(rm, arguments);
}

void SaveIChildProcess::save_result_process(rastr::RastrModelGOST& rm) {
  if (!vetv_) return;
  vetv_->save_result_process(rm);
  if (node_) node_->save_result_process(rm);
}

}  // namespace velto
