/*
 * Applies the edits described on a panel to the current model, either from sheets of an Excel file
 * or from a text of commands. The printout base moves parameters gathered by
 * ManagerPrintParameters in two stages: into the work database when a process ends, and from there
 * into Excel when the whole run ends. The database thus brings together what separate processes
 * gathered.
 */
#include <string>

#include "application/go_tasks/tasks/panel_text.h"
#include "application/go_tasks/tasks/shared_model_tasks.h"
#include "core/enum/enum.h"
#include "core/log/log.h"
#include "domain/edit/cor_xl/edit_from_excel.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model_formulas/print_parameters.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "vocabulary/constants/panels/keys_model_edit.h"

namespace velto {
namespace {

const auto& edit_tasks_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.edit");
  return log;
}

}  // namespace

template <class Derived>
void GoEditWithPrintout<Derived>::_loc_end_process() {
  rastr::ManagerPrintParameters::save_parameters_in_db(PATHS_WORK.path_db);
}

template <class Derived>
void GoEditWithPrintout<Derived>::_loc_end_all_process(const DataPanel& /*data_panel*/) {
  rastr::ManagerPrintParameters::save_parameters_from_db_in_excel(PATHS_WORK.path_db);
}

bool GoEditXL::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  std::string sheets = panel_text(data_panel(), enum_name(KeyPanelXL::SHEETS));
  // An empty sheet list is replaced by "*" before it is passed on.
  if (sheets.empty()) sheets = "*";
  edit_from_excel(rm, panel_text(data_panel(), enum_name(KeyPanelXL::PATH_XL)), sheets);
  return true;
}

template <class Derived>
bool GoEditTXTBase<Derived>::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  const std::string info = rastr::StringCommand::many(rm, panel_text(this->data_panel(), enum_name(KeyPanelOne::VALUE)));
  VLOG_INFO(edit_tasks_logger(), "Все выполненные действия: \n{}", info);
  return true;
}

// The template bodies are defined in this source file, so other units can link only to the classes
// instantiated here; a new derived task needs its own line.
template class GoEditWithPrintout<GoEditXL>;
template class GoEditWithPrintout<GoEditTXT>;
template class GoEditWithPrintout<GoEditTXTInteractive>;
template class GoEditTXTBase<GoEditTXT>;
template class GoEditTXTBase<GoEditTXTInteractive>;

}  // namespace velto
