/*
 * Decides whether a model passes the conditions typed on the panel. A filter made of file names
 * alone needs no loaded model, which need_load_rm reports in advance; other filters are evaluated
 * against the model. The result of the run step is the verdict itself: true lets the model through
 * and false rejects it.
 */
#include <string>

#include "application/go_tasks/tasks/panel_text.h"
#include "application/go_tasks/tasks/shared_model_tasks.h"
#include "core/enum/enum.h"
#include "core/log/log.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"
#include "vocabulary/constants/panels/keys_model_edit.h"

namespace velto {
namespace {

const auto& filter_task_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.filter");
  return log;
}

}  // namespace

template <class Derived>
bool GoFilterRMBase<Derived>::need_load_rm() {
  return !rastr::Conditions::only_file_name_in_filter(panel_text(this->data_panel(), enum_name(KeyPanelOne::VALUE)));
}

template <class Derived>
bool GoFilterRMBase<Derived>::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  const std::string conditions = panel_text(this->data_panel(), enum_name(KeyPanelOne::VALUE));
  // Conditions beyond the file name are skipped for a model whose name is not recognised, and it
  // passes. A filter of file names alone is still applied to such a model.
  if (!rastr::Conditions::only_file_name_in_filter(conditions) && !recognised_standard_name(rm.nm())) {
    VLOG_INFO(filter_task_logger(),
              "Имя файла {} не распознано по ГОСТ, фильтр с условиями по РМ не применяется — файл проходит.",
              rm.nm().basename);
    return true;
  }
  return rm.cond->check_any_in_many_conditions(conditions);
}

template class GoFilterRMBase<GoFilterRM>;
template class GoFilterRMBase<GoFilterRMInteractive>;

}  // namespace velto
