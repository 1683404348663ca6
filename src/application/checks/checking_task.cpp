/*
 * Chooses a checker by the task's mark and runs its checks in sequence, stopping at the first one
 * that fails. The base class first asks about a task without panels, then hands over to the
 * checker's own part. Model tasks go through the source, the rules on the set of panels and
 * finally each enabled panel's content. Because a later check may open another dialog, the
 * short-circuit order also decides which questions the user sees.
 */
#include "application/checks/checking_task.h"

#include "application/checks/check_panels.h"
#include "application/checks/check_question.h"
#include "application/checks/check_set_panels.h"
#include "core/enum/enum.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "infrastructure/ui/dialogs.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/keys_office.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& checking_task_logger() {
  static const auto instance = log::get("velto.application.checks.checking_task");
  return instance;
}

// SOURCE_TYPE also serves as the key of the path: with SOURCE_TYPE set to FOLDER, the path is read
// from the entry FOLDER. Other kinds, non-text values and blank paths count as no source. The
// path's existence is not tested.
bool has_source_path(const yaml::Node& source) {
  if (!source.is_mapping() || source.empty()) return false;
  const yaml::Node* kind = source.find("SOURCE_TYPE");
  if (!kind || !kind->is_text()) return false;
  const std::string& name = kind->as_text();
  if (name != "FILE" && name != "FOLDER" && name != "FOLDER_ALL") return false;
  const yaml::Node* path = source.find(name);
  return path && path->is_text() && !text::strip(path->as_text()).empty();
}

// The fold over && runs the checks from left to right and skips the rest after a failure, so one
// refusal does not bring up further dialogs.
template <class... Check>
bool all_in_turn(const CheckedTask& task, Check... checks) {
  return (checks(task) && ...);
}

}  // namespace

bool BaseCheckingTask::run_check(const CheckedTask& task) const {
  return run_check_common(task) && run_check_other(task);
}

bool BaseCheckingTask::run_check_common(const CheckedTask& task) {
  if (!task.panels.empty()) return true;
  return ask_to_continue(TITLE_CHECK_TASK, "Задания не выбраны.");
}

bool CheckingTaskOther::merge_has_save_path(const CheckedTask& task) {
  for (const auto* panel : task.enabled()) {
    // Only an enabled PDF panel with merging switched on needs the path; a missing, non-text or
    // blank one is refused below. Reading the values with find is possible here because flag
    // returns true only for a mapping.
    if (panel->type != enum_value(NamePanelOther::SAVE_EXCEL_TO_PDF) || !panel->flag(enum_name(KeyPanelSaveExcelToPdf::MERGE_INTO_ONE)))
      continue;
    const yaml::Node* save_path = panel->values.find(enum_name(KeyPanelChoiceFiles::SAVE_PATH));
    if (save_path && save_path->is_text() && !text::strip(save_path->as_text()).empty()) continue;
    Dialogs::dialog_ok_alert(TITLE_CHECK_PANEL, std::string(MSG_MERGE_WITHOUT_SAVE_PATH) +
                                                    " Укажите путь объединённого PDF файла. [" + panel->type + "]");
    return false;
  }
  return true;
}

bool CheckingTask::check_source(const CheckedTask& task) {
  if (has_source_path(task.source)) return true;
  return ask_to_continue(TITLE_CHECK_TASK, "Не задан путь к источнику РМ.");
}

// The outer loop follows task order and the inner one table order, so the questions come panel by
// panel. Several entries may match one type, and a No to any of them ends the check.
bool CheckingTask::check_panels(const CheckedTask& task) {
  for (const auto* panel : task.enabled())
    for (const auto& check : ALL_CLASS_CHECK_PANEL())
      if (check.name == panel->type && !check.verify(*panel)) return false;
  return true;
}

bool CheckingTask::run_check_other(const CheckedTask& task) const {
  return check_source(task) && check_loc(task) && check_panels(task);
}

bool CheckingTaskTKZ::check_loc(const CheckedTask& task) const {
  return all_in_turn(task, CheckSetPanels::single_calc_tkz, CheckSetPanels::single_explanatory_note_tkz);
}

bool CheckingTaskCalc::has_table_allowed_values(const CheckedTask& task) {
  for (const auto* panel : task.enabled())
    if (panel->type == enum_value(NamePanelControlCalc::CONTROL) &&
        panel->flag(enum_name(KeyPanelControl::TABLE_ALLOWED_VALUES)))
      return true;
  return false;
}

bool CheckingTaskCalc::check_loc(const CheckedTask& task) const {
  // These panels count as a reason to run on their own, so they lift some of the demands below.
  const bool has_brm = task.has_enabled(enum_value(NamePanelOptionsCalc::BRM));
  const bool has_drawings_rm = task.has_enabled(enum_value(NamePanelCommon::SAVE_DRAWINGS_RM));
  const bool has_table_allowed = has_table_allowed_values(task);
  // Either BRM or the drawings panel waives the control check. With only CD_TABLES enabled neither
  // applies, so the user is asked about the missing control panel, and a No ends the check here.
  if (!has_brm && !has_drawings_rm && !CheckSetPanels::control(task)) return false;
  // BRM gives no waiver here; the drawings panel or a control panel with the table of allowed
  // values does, as each stands in for a result panel.
  if (!has_drawings_rm && !has_table_allowed && !CheckSetPanels::options(task)) return false;
  return all_in_turn(task, CheckSetPanels::drawings_requires_disable, CheckSetPanels::single_results_calc);
}

const std::map<std::string, std::shared_ptr<const BaseCheckingTask>>& ALL_CHECK_CLASS() {
  static const auto registry = [] {
    std::map<std::string, std::shared_ptr<const BaseCheckingTask>> checkers;
    const auto add = [&checkers](std::shared_ptr<const BaseCheckingTask> checker) {
      // The key comes from the checker itself, so a mark is written in one place. A second checker
      // with the same mark would be ignored, since emplace keeps the existing entry.
      checkers.emplace(checker->mark(), std::move(checker));
    };
    add(std::make_shared<CheckingTaskOther>());
    add(std::make_shared<CheckingTaskEdit>());
    add(std::make_shared<CheckingTaskTKZ>());
    add(std::make_shared<CheckingTaskCalc>());
    return checkers;
  }();
  return registry;
}

bool checking_task_all(const CheckedTask& task) {
  VLOG_INFO(checking_task_logger(), "Запуск проверки задания: {}", task.mark);
  const auto& checkers = ALL_CHECK_CLASS();
  const auto found = checkers.find(task.mark);
  // An unknown mark is logged as an error but lets the run start.
  if (found == checkers.end()) {
    VLOG_ERROR(checking_task_logger(), "Проверка задания не выполнена");
    return true;
  }
  return found->second->run_check(task);
}

bool checking_task_all(const TaskAll& task_all) { return checking_task_all(CheckedTask::from_task(task_all)); }

}  // namespace velto
