/*
 * Brings data from the source at the panel's path into the loaded model, if the model meets the
 * panel's condition.
 */
#include "application/go_tasks/tasks/panel_text.h"
#include "application/go_tasks/tasks/shared_model_tasks.h"
#include "core/enum/enum.h"
#include "core/text/path_text.h"
#include "domain/import_rm/import_from_model.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "vocabulary/constants/panels/keys_model_edit.h"

namespace velto {

bool GoImportRM::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  const auto value = [&](KeyPanelImportRM key) { return panel_text(data_panel(), enum_name(key)); };
  // A model that fails the condition is skipped, not failed: nothing is imported and the result is
  // still true.
  if (!rm.cond->check_any_in_many_conditions(value(KeyPanelImportRM::CONDITION))) return true;
  std::string merger = value(KeyPanelImportRM::MERGER);
  // A blank merger falls back to the first of the known choices.
  if (merger.empty()) merger = IMPORT_RM_MERGER_CHOICES[0];
  const ImportFromModel import(text::to_path(value(KeyPanelImportRM::PATH)), {}, value(KeyPanelImportRM::TABLE),
                               value(KeyPanelImportRM::PARAMETERS), value(KeyPanelImportRM::CHOICE), Value{merger});
  import.import_data_in_rm(rm);
  return true;
}

}  // namespace velto
