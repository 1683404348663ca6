/*
 * Carries out the contingency steps that the model runners call through IDisablesSteps, mostly by
 * handing the model or the panel manager on to the subsystem that does the work. The heaviest path
 * is run_outages: it picks the concrete model type, builds the options, automation and parts that
 * the strategies share, executes one strategy per enabled outage panel and then saves what the
 * options gathered. The class holds no state of its own; install_calc_disables_steps puts one
 * instance in the slot that the runners read, which must happen before a run needs these steps.
 */
#include "application/modules/calc_disables_steps.h"

#include <memory>

#include "application/go_tasks/manager_go_task.h"
#include "application/go_tasks/tasks/control_task.h"
#include "application/go_tasks/tasks/panel_text.h"
#include "application/go_tasks/tasks/result_bm_task.h"
#include "application/options/calc/manager_option_child_calc.h"
#include "application/options/calc/manager_option_end_calc.h"
#include "application/task/task_all.h"
#include "core/enum/enum.h"
#include "core/error/error.h"
#include "core/error/missing_module.h"
#include "core/log/elapsed_log.h"
#include "domain/calc/bm/balance_power_rm_collector.h"
#include "domain/with_disable/automation.h"
#include "domain/with_disable/contingency_parts.h"
#include "domain/with_disable/filter_combination.h"
#include "domain/with_disable/make_disable.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/rastr/rastr_model_mixin/check_parameters.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& calc_disables_steps_logger() {
  static const auto instance = log::get("velto.application.modules.calc_disables_steps");
  return instance;
}

// The step's calls of the model's result options.
class ChildOptionsOfModel final : public contingency::IChildOptions {
 public:
  // Keeps only the addresses, so the manager and the model must outlive this object;
  // run_outages_on declares it after both.
  ChildOptionsOfModel(ManagerOptionChildProcessCalc& manager, rastr::RastrModelGOST& rm)
      : manager_(&manager), rm_(&rm) {}

  // Builds a fresh context per call, so the columns of one combination cannot remain in the next.
  // The context holds the address of the breach, which therefore has to stay alive until the
  // manager's call returns.
  void all_for_control(bool regime_ok, const Breach& breach, const contingency::InfoRow& combination) override {
    ChildProcessControlContext ctx;
    ctx.KEY_RM_RGM = regime_ok;
    ctx.KEY_BREACH = &breach;
    for (const auto& [column, value] : combination) ctx.combinations_info[column] = value;
    manager_->all_for_control(*rm_, ctx);
  }
  void for_action(const Breach& breach) override {
    ChildProcessActionContext ctx;
    ctx.KEY_BREACH = &breach;
    manager_->for_action(ctx);
  }

 private:
  ManagerOptionChildProcessCalc* manager_;
  rastr::RastrModelGOST* rm_;
};

}  // namespace

void CalcDisablesSteps::set_breach_settings() { Breach::set_settings_from_user(); }

void CalcDisablesSteps::voltage_fix_frame(rastr::RastrModelGOST& rm) { rastr::CheckParameters::voltage_fix_frame(rm); }

void CalcDisablesSteps::collect_allowed_values(rastr::RastrModelGOST& rm, ManagerGoTask& manager) {
  // The pointer cast gives null both when the manager returns no such task and when the task has
  // another type; in either case nothing is collected.
  if (auto* control = dynamic_cast<GoControl*>(manager.get_go_obj(GoControl::NAME))) control->collect_allowed_values(rm);
}

void CalcDisablesSteps::collect_balance_power(rastr::RastrModelGOST& rm, ManagerGoTask& manager) {
  for (const BaseGoTask* task : manager.get_all_go_obj_by_name(enum_value(NamePanelOptionsCalc::BM))) {
    const DataPanel& panel = task->data_panel();
    // The first panel that is enabled and takes its balance from the model wins, because the loop
    // returns after it. With a disabled panel, then two suitable ones, the second is used and the
    // third is not looked at.
    if (panel.disable() || !bm_from_rm(panel)) continue;
    bm::collect_balance_power_from_rm(rm, {panel_text(panel, enum_name(KeyPanelBM::RM_SCOPE)),
                                           panel_text(panel, enum_name(KeyPanelBM::RM_TABLE_SAMPLE))});
    return;
  }
}

namespace {

// The outage strategies of every enabled outage panel on one model of calc (RastrModelGostCalc) or
// static (RastrModelGostCalcStatic).
template <class Model>
void run_outages_on(Model& rm, ManagerGoTask& manager, const TaskAll& task, SaveInfo& info_save) {
  // The declaration order matters: the options take the manager and model, child_options points at
  // the options, and parts is built on child_options. Destruction runs in reverse, so none of them
  // outlives what it refers to.
  ChildProcessOptionKwargs kwargs;
  kwargs.KEY_MANAGER = &manager;
  kwargs.KEY_RM = &rm;
  ManagerOptionChildProcessCalc options(kwargs);
  contingency::Automation automation(rm);
  ChildOptionsOfModel child_options(options, rm);
  contingency::ContingencyParts parts(child_options);
  const contingency::ContingencyModel model(rm);
  {
    const log::ElapsedLog elapsed(calc_disables_steps_logger(), "Расчет СРС модели");
    // One strategy per outage type: a later panel of a type replaces the values of the earlier one.
    for (const auto& [type, panel] : manager.get_dict_disable()) {
      // Outage types without a registered strategy are passed over silently, and this test also
      // keeps the at() below from throwing.
      if (panel.disable() || !contingency::disable_class().count(type)) continue;
      // A model without automation gives the strategy a null pointer, so strategies must accept
      // null here. The same parts object serves every strategy of this model.
      auto strategy = contingency::disable_class().at(type)(model, task.name_module, info_save,
                                                            automation.exist() ? &automation : nullptr, parts);
      strategy->execute(panel.values());
    }
  }
  // The inner block has closed, so the first timer does not include the saving. Saving comes once,
  // after all strategies; an exception from one of them skips it.
  const log::ElapsedLog elapsed(calc_disables_steps_logger(), "Запись результатов модели");
  options.save_all_result_process(rm);
}

}  // namespace

void CalcDisablesSteps::run_outages(rastr::RastrModelGOST& rm, ManagerGoTask& manager, const TaskAll& task,
                                    SaveInfo& info_save) {
  // The strategies are instantiated per concrete model class, so the base reference is resolved
  // here at run time. Any other kind of RastrModelGOST falls through both casts to the TypeError.
  if (auto* calc = dynamic_cast<rastr::RastrModelGostCalc*>(&rm)) return run_outages_on(*calc, manager, task, info_save);
  if (auto* stability = dynamic_cast<rastr::RastrModelGostCalcStatic*>(&rm))
    return run_outages_on(*stability, manager, task, info_save);
  throw TypeError("Расчет СРС выполняется только на модели расчетного модуля: " + rm.class_name());
}

void CalcDisablesSteps::end_main_process(ManagerGoTask& manager) {
  EndMainProcessOptionKwargs kwargs;
  kwargs.KEY_MANAGER = &manager;
  ManagerOptionEndMainProcessCalc(kwargs).all_save_result_processes();
}

std::string CalcDisablesSteps::filter_info() { return contingency::FilterCombination::get_info_from_db(); }

void install_calc_disables_steps() { disables_steps::install(std::make_shared<CalcDisablesSteps>()); }

}  // namespace velto
