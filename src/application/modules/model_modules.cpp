/*
 * Defines the four model modules by their file extensions, name rule and model class, and adds
 * what each does beyond the common runner. For calc and static, DisablesModule prepares each model
 * in a fixed order and then runs the outages through the installed steps; tkz may produce a note
 * at the end of the run, and edit adds nothing. The factory at the end builds the runner for a
 * model process from its mark.
 */
#include "application/modules/model_modules.h"

#include "application/go_tasks/manager_go_task.h"
#include "application/modules/disables_steps.h"
#include "application/go_tasks/short_circuit_note.h"
#include "core/enum/enum.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/config/module_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& model_modules_logger() {
  static const auto instance = log::get("velto.application.modules.model_modules");
  return instance;
}

using Module = CommonModuleSourceRM;

// The middle value is only_standard: edit and tkz take any file name, while calc and static leave
// out files whose names do not parse as standard.
Module::Traits edit_traits() { return {{".rg2", ".rst"}, false, Module::model_class<rastr::RastrModelGOST>()}; }
Module::Traits tkz_traits() { return {{".rst"}, false, Module::model_class<rastr::RastrModelTKZ>()}; }
Module::Traits calc_traits() { return {{".rg2"}, true, Module::model_class<rastr::RastrModelGostCalc>()}; }
Module::Traits static_traits() { return {{".rg2"}, true, Module::model_class<rastr::RastrModelGostCalcStatic>()}; }

// SRS_Changes rows are kept only for the drawings panel that asks for them.
void switch_srs_changes(ManagerGoTask& manager) {
  // The switch is static and so outlives one model. Each path sets it explicitly, because with
  // files run in turn the value from the previous model would otherwise remain.
  const BaseGoTask* drawings = manager.get_go_obj(enum_value(NamePanelOptionsCalc::RG2_DRAWINGS));
  if (!drawings) {
    VLOG_DEBUG(model_modules_logger(), "Панель рисунков не активна: сохранение SRS_Changes отключено");
    SRSChangesCollector::enable_saving(false);
    return;
  }
  const bool save_all = drawings->data_panel().flag(enum_name(KeyPanelDrawings::SAVE_ALL_SRS));
  const bool save_data = drawings->data_panel().flag(enum_name(KeyPanelDrawings::SAVE_DATA_DRAWINGS));
  // Either flag is enough to turn saving on.
  const bool on = save_all || save_data;
  SRSChangesCollector::enable_saving(on);
  if (on)
    VLOG_INFO(model_modules_logger(), "Сохранение SRS_Changes включено (SAVE_ALL_SRS={}, SAVE_DATA_DRAWINGS={})", save_all,
              save_data);
  else
    VLOG_DEBUG(model_modules_logger(), "Сохранение SRS_Changes отключено: флаги не установлены");
}

}  // namespace

EditModule::EditModule(TaskAll task) : CommonModuleSourceRM(std::move(task), EDIT, edit_traits()) {}
EditModule::EditModule(TaskAll task, InModelProcess tag)
    : CommonModuleSourceRM(std::move(task), EDIT, edit_traits(), tag) {}

TKZModule::TKZModule(TaskAll task) : CommonModuleSourceRM(std::move(task), TKZ, tkz_traits()) {}
TKZModule::TKZModule(TaskAll task, InModelProcess tag)
    : CommonModuleSourceRM(std::move(task), TKZ, tkz_traits(), tag) {}

void TKZModule::loc_end_main_process(ManagerGoTask& manager) {
  BaseGoTask* task = manager.get_go_obj(enum_value(NamePanelTKZ::EXPLANATORY_NOTE_TKZ));
  // Casting a null task gives a null note, so testing the note first also guards the use of task
  // after it.
  auto* note = dynamic_cast<IShortCircuitNote*>(task);
  if (note && !task->data_panel().disable()) note->generate_note(manager);
}

CalcModule::CalcModule(TaskAll task) : DisablesModule(std::move(task), CALC, calc_traits()) {}
CalcModule::CalcModule(TaskAll task, InModelProcess tag) : DisablesModule(std::move(task), CALC, calc_traits(), tag) {}

StaticModule::StaticModule(TaskAll task) : DisablesModule(std::move(task), STATIC, static_traits()) {}
StaticModule::StaticModule(TaskAll task, InModelProcess tag)
    : DisablesModule(std::move(task), STATIC, static_traits(), tag) {}

void DisablesModule::loc_end_process(rastr::RastrModel& model, ManagerGoTask& manager) {
  // The reference form of the cast throws std::bad_cast for a model of another class; both users
  // of this method, calc and static, are made with traits that fit.
  auto& rm = dynamic_cast<rastr::RastrModelGOST&>(model);
  // A task without a panel that loads the model still calculates on it.
  rm.fl.load_if_not(USER.common.load_same_name_files);
  // One shared reference is held for the whole method, so all steps of a model come from the same
  // implementation even if another is installed meanwhile.
  const auto steps = disables_steps::installed();
  steps->set_breach_settings();
  // The counters are set up anew for each model before any outage runs: rm_id takes the model's
  // number and comb_id starts from the user's setting, so combination numbers restart with every
  // model and are told apart by rm_id.
  CounterID::init({"rm_id", "comb_id", "action_id"});
  CounterID::set_id("rm_id", rm.id);
  CounterID::set_id("comb_id", USER.calc.number_combination_start);
  // Done before the allowed values are collected and the outages run, so both work on the model
  // with its voltage limits already filled.
  steps->voltage_fix_frame(rm);
  rm.calc_dtn(rastr::temperature_value(rm.temperature));
  steps->collect_allowed_values(rm, manager);
  steps->collect_balance_power(rm, manager);
  // Only models that have this mixin save their tables; for others the cast gives null. The save
  // follows the preparation steps and precedes the outages, so the stored tables include what the
  // preparation changed.
  if (auto* stores = dynamic_cast<rastr::MixinDataSaveRm*>(&rm)) {
    stores->dt.save_date_tables();
    stores->dt_recovery.save_date_tables();
  }
  switch_srs_changes(manager);
  // Relies on info_save, which process_model creates before the panel chain; calling this step
  // outside that path would dereference a null pointer.
  steps->run_outages(rm, manager, *task_all, *info_save);
}

void DisablesModule::loc_end_main_process(ManagerGoTask& manager) {
  disables_steps::installed()->end_main_process(manager);
}

// run_steps asks for this only after loc_end_main_process has returned, so the filter totals are
// read once the end steps are done.
std::string DisablesModule::_paste_in_end_info() { return disables_steps::installed()->filter_info(); }

// Uses the tagged constructors meant for a model process. A mark that belongs to none of the four
// modules ends in a KeyError rather than a null runner, so callers need no null check.
std::unique_ptr<CommonModuleSourceRM> make_model_module_in_process(const std::string& mark, TaskAll task) {
  const BaseModule::InModelProcess tag;
  if (mark == EDIT.mark) return std::make_unique<EditModule>(std::move(task), tag);
  if (mark == TKZ.mark) return std::make_unique<TKZModule>(std::move(task), tag);
  if (mark == CALC.mark) return std::make_unique<CalcModule>(std::move(task), tag);
  if (mark == STATIC.mark) return std::make_unique<StaticModule>(std::move(task), tag);
  throw KeyError("Модуль " + mark + " не обрабатывает файлы РМ");
}

}  // namespace velto
