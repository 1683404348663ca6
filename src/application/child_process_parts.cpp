/*
 * Connects the hooks, worker targets and model functions of several layers in one call, so that a
 * process is set up before it runs pool work.
 */
#include "application/child_process_parts.h"

#include "application/modules/calc_disables_steps.h"
#include "application/modules/common_module_source_rm.h"
#include "domain/explanatory_notes/notes/ur_fill/breach_formatters.h"
#include "domain/import_rm/import_from_model.h"
#include "infrastructure/config/child_run_settings.h"
#include "infrastructure/config/log/logging_in_app.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_fun/install_check_parameters.h"
#include "infrastructure/rastr/rastr_model_fun/network_functions.h"
#include "infrastructure/table_DB/work_database_writer.h"

namespace velto {

void register_child_process_parts() {
  // The child's own log file first, so that applying the task's settings is logged there.
  register_logging_hooks();
  register_child_settings_hook();
  register_work_database();
  register_model_process_target();
  // The model functions are reached through a shared table, filled here and just below. It has to
  // be complete before a model uses it; txt_import_rm is assigned directly, which lets the model
  // code call the import without depending on it.
  rastr::install_check_parameters(rastr::model_functions());
  rastr::install_network_functions();
  rastr::model_functions().txt_import_rm = txt_import_rm;
  install_calc_disables_steps();
  notes::register_breach_formatters();
}

}  // namespace velto
