/*
 * Splits the short-circuit panels into a step for each model and a step at the end. The model step
 * narrows the model to its TKZ class and has it calculate the wanted nodes; the table panels then
 * put results and chosen node numbers in the work database. The end step gets no model: it reads
 * the node numbers back by panel name, so both steps must use the same key. The graphics panel
 * hands over to its drawings task instead, and the equipment panel takes its nodes from workbooks
 * and keeps its sources and file names in static members.
 */
#include "application/go_tasks/tasks/tkz_tasks.h"

#include <filesystem>

#include "application/go_tasks/tasks/panel_text.h"
#include "core/error/error.h"
#include "core/fs/safe_name.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "domain/tkz/equipment/equipment_not_in_rm.h"
#include "domain/tkz/equipment/tkz_equipment.h"
#include "domain/tkz/pivot_options.h"
#include "domain/tkz/pivot_table_service.h"
#include "domain/tkz/tkz_data_repository.h"
#include "domain/tkz/tkz_names.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/keys_tkz.h"

namespace velto {
namespace {

const auto& tkz_tasks_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.tkz_tasks");
  return log;
}

// The pointer form of dynamic_cast gives null for another model class, which becomes a TypeError
// naming that class. The reference returned is the caller's own model, so what is calculated
// through it stays in that model.
rastr::RastrModelTKZ& tkz_model(rastr::RastrModel& rm) {
  auto* model = dynamic_cast<rastr::RastrModelTKZ*>(&rm);
  if (!model) throw TypeError("Расчёт ТКЗ выполняется только для моделей .rst, получена " + rm.class_name());
  return *model;
}

// A set iterates in ascending order, so {7, 3} is logged as "3, 7".
std::string joined_numbers(const std::set<std::int64_t>& numbers) {
  std::vector<std::string> texts;
  for (const std::int64_t n : numbers) texts.push_back(std::to_string(n));
  return text::join(texts, ", ");
}

// This panel keeps two selections for one model. The node selection is stored under the plain
// panel name, so the connection selection needs a key of its own; saving and loading both take it
// from here.
std::string vetv_selection_name() { return std::string(GoCalcTKZ::NAME) + ":vetv"; }

// The workbook of an end step, or none when the run folder already has it.
std::optional<std::filesystem::path> fresh_workbook(std::string_view name) {
  auto path = PATHS_WORK.get_path_save_resalt(name);
  // An existing workbook is left as it is, and the empty result tells the caller to end its step
  // without building anything.
  if (std::filesystem::exists(path)) {
    VLOG_INFO(tkz_tasks_logger(), "Файл уже существует, не перезаписывается: {}", text::path_text(path));
    return std::nullopt;
  }
  return path;
}

}  // namespace

bool GoCalcTKZ::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  VLOG_INFO(tkz_tasks_logger(), "{}", NAME);
  auto& model = tkz_model(rm);
  const auto& panel = data_panel();
  const bool node = switch_of(panel, KeyPanelTKZ::PIVOT_NODE);
  const bool vetv = switch_of(panel, KeyPanelTKZ::PIVOT_VETV);
  // A selection that is switched off is not calculated and its set stays empty.
  std::set<std::int64_t> node_nys, vetv_nys;
  if (node) node_nys = model.ensure_tkz_calculated(text_of(panel, KeyPanelTKZ::CHOICE));
  if (vetv) vetv_nys = model.ensure_tkz_calculated(text_of(panel, KeyPanelTKZ::CHOICE_VETV));
  // Saved once, after both selections, so that the nodes of the second calculation are in the
  // model by then. With both switches off no results are written.
  if (node || vetv) tkz::TKZSaveToDB::save_to_db(PATHS_WORK.path_db, model);
  // Both selections are recorded for this model even when empty, under separate keys.
  tkz::TKZDataRepository::save_panel_nys(PATHS_WORK.path_db, std::string(NAME), model.id, node_nys);
  tkz::TKZDataRepository::save_panel_nys(PATHS_WORK.path_db, vetv_selection_name(), model.id, vetv_nys);
  return true;
}

void GoCalcTKZ::_loc_end_all_process(const DataPanel& panel) {
  const bool node = switch_of(panel, KeyPanelTKZ::PIVOT_NODE);
  const bool vetv = switch_of(panel, KeyPanelTKZ::PIVOT_VETV);
  if (!node && !vetv) return;
  // The file check comes before the options and selections are read, so a workbook that is already
  // there costs no database work.
  const auto path = fresh_workbook(ADD_NAME_FILE_XL_CALC_TKZ);
  if (!path) return;
  const auto options = tkz::read_pivot_options<KeyPanelTKZ>(panel.values());
  // Loading goes by key alone, without a model id, unlike the saving, which is done model by
  // model.
  tkz::PivotTableService::create_calc_pivots(*path, node, vetv, text_of(panel, KeyPanelTKZ::PATTERN_NAME),
                                             options.pivot_method, options.save_source_data,
                                             tkz::TKZDataRepository::load_panel_nys(std::string(NAME)),
                                             tkz::TKZDataRepository::load_panel_nys(vetv_selection_name()));
}

bool GoCalcTKZTT::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  VLOG_INFO(tkz_tasks_logger(), "{}", NAME);
  auto& model = tkz_model(rm);
  const auto& panel = data_panel();
  // The calculation does not depend on the pivot switch; the switch decides only whether the
  // results are stored for the end step.
  const auto nys = model.ensure_tkz_calculated(text_of(panel, KeyPanelTKZTT::CHOICE));
  if (switch_of(panel, KeyPanelTKZTT::PIVOT_NODE)) tkz::TKZSaveToDB::save_to_db(PATHS_WORK.path_db, model);
  tkz::TKZDataRepository::save_panel_nys(PATHS_WORK.path_db, std::string(NAME), model.id, nys);
  return true;
}

void GoCalcTKZTT::_loc_end_all_process(const DataPanel& panel) {
  if (!switch_of(panel, KeyPanelTKZTT::PIVOT_NODE)) return;
  const auto path = fresh_workbook(ADD_NAME_FILE_XL_TT);
  if (!path) return;
  const auto options = tkz::read_pivot_options<KeyPanelTKZTT>(panel.values());
  // The node flag is a plain true because the step has already returned when the switch is off.
  tkz::PivotTableService::create_tt_pivots(*path, true, text_of(panel, KeyPanelTKZTT::PATTERN_NAME),
                                           options.pivot_method, options.save_source_data,
                                           tkz::TKZDataRepository::load_panel_nys(std::string(NAME)));
}

bool GoCalcTKZGraphics::only_rm_for_graphics() const {
  return switch_of(data_panel(), KeyPanelTKZGraphics::ONLY_RM_FOR_GRAPHICS);
}

bool GoCalcTKZGraphics::_loc_run(rastr::RastrModel& rm, IExchange& exchange) {
  VLOG_INFO(tkz_tasks_logger(), "{}", NAME);
  auto& model = tkz_model(rm);
  // The calculation has to come first, since set_for_graphics works on what the model holds by
  // then. The returned node numbers are not needed here.
  model.ensure_tkz_calculated(text_of(data_panel(), KeyPanelTKZGraphics::CHOICE));
  model.set_for_graphics();
  if (only_rm_for_graphics()) return true;
  return drawings_.run(rm, exchange);
}

void GoCalcTKZGraphics::_loc_end_all_process(const DataPanel& panel) {
  if (switch_of(panel, KeyPanelTKZGraphics::ONLY_RM_FOR_GRAPHICS)) return;
  drawings_.end_all_process(panel);
}

// Static members outlive a run within the process, so without this reset the sources of an earlier
// run would join the next one. The plain base names stand until an end step puts in names built
// from the title.
void GoEquipmentTKZ::prepare_before_processes() {
  path_xl_sheets.clear();
  path_xl_exam_node = std::string(ADD_NAME_FILE_XL_EXAMINATION_EQUIPMENT_NODE);
  path_xl_exam_vetv = std::string(ADD_NAME_FILE_XL_EXAMINATION_EQUIPMENT_VETV);
}

// Only the comparison is done in lower case; the words keep their spelling in the name. The title
// "Приложение 5 Проверка" gives "Приложение 5 " before the base name, while "Приложение" alone, or
// a title starting with another word, gives the base name unchanged.
std::string GoEquipmentTKZ::_build_xl_name(const std::string& title, std::string_view base_name) {
  const std::vector<std::string> words = text::split_whitespace(title);
  if (words.size() >= 2 && text::to_lower(words[0]) == "приложение")
    return fs::safe_name_part(words[0] + " " + words[1]) + " " + std::string(base_name);
  return std::string(base_name);
}

bool GoEquipmentTKZ::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  auto& model = tkz_model(rm);
  const auto& panel = data_panel();
  const std::string path_xl = stripped_text(panel, enum_name(KeyPanelXL::PATH_XL));
  const std::string sheets = stripped_text(panel, enum_name(KeyPanelXL::SHEETS));
  VLOG_INFO(tkz_tasks_logger(), "\n{}:\n Файл: {}\n Листы: {}", NAME, path_xl, sheets);
  // Runs before the node list is looked at, so equipment is recorded even when the workbook yields
  // no node numbers.
  tkz::CheckNYEquipmentToDB::rec_ny_in_db(model, path_xl, sheets, PATHS_WORK.path_db);

  const std::set<std::int64_t> wanted = tkz::TKZEquipment::get_all_node_numbers(path_xl, sheets);
  // Without nodes there is no condition to build, and the step counts as done.
  if (wanted.empty()) return true;
  std::vector<std::string> conditions;
  // One condition for each node, joined by "|" below: nodes 101 and 205 become "ny=101|ny=205".
  for (const std::int64_t ny : wanted) conditions.push_back("ny=" + std::to_string(ny));
  VLOG_INFO(tkz_tasks_logger(), "Досчёт ТКЗ для узлов оборудования ({}): {}", wanted.size(), joined_numbers(wanted));
  const std::set<std::int64_t> found = model.ensure_tkz_calculated(text::join(conditions, "|"));
  std::set<std::int64_t> missing;
  // set_difference needs both ranges sorted, which std::set guarantees. With wanted {1, 2, 3} and
  // found {1, 3}, missing becomes {2}; such nodes are only warned about and do not fail the step.
  std::set_difference(wanted.begin(), wanted.end(), found.begin(), found.end(), std::inserter(missing, missing.end()));
  if (!missing.empty())
    VLOG_WARN(tkz_tasks_logger(), "Узлы оборудования не найдены в РМ [{}] (нет в модели или sta!=0): {}", model.to_string(),
              joined_numbers(missing));
  if (!found.empty()) tkz::TKZSaveToDB::save_to_db(PATHS_WORK.path_db, model);
  return true;
}

void GoEquipmentTKZ::_loc_end_all_process(const DataPanel& panel) {
  VLOG_INFO(tkz_tasks_logger(), "{}", NAME);
  // Each end step adds its own source to the shared list, so the equipment built below covers this
  // panel and those that ended before it.
  path_xl_sheets.emplace_back(stripped_text(panel, enum_name(KeyPanelXL::PATH_XL)),
                              stripped_text(panel, enum_name(KeyPanelXL::SHEETS)));
  tkz::CheckNYEquipmentToXL::rec_ny_as_messages(PATHS_WORK.path_db);
  const std::string title = text_of(panel, KeyPanelEquipmentCheck::DOCX_TITLE);
  // The names are set before the check for existing files, so they are in place for later readers
  // even when the step returns early.
  path_xl_exam_node = _build_xl_name(title, ADD_NAME_FILE_XL_EXAMINATION_EQUIPMENT_NODE);
  path_xl_exam_vetv = _build_xl_name(title, ADD_NAME_FILE_XL_EXAMINATION_EQUIPMENT_VETV);
  const auto path_node = PATHS_WORK.get_path_save_resalt(path_xl_exam_node);
  const auto path_vetv = PATHS_WORK.get_path_save_resalt(path_xl_exam_vetv);
  // The step is skipped only when both workbooks exist; if one is absent, the service is called
  // with both paths.
  if (std::filesystem::exists(path_node) && std::filesystem::exists(path_vetv)) return;
  const tkz::TKZEquipment equipment(path_xl_sheets, USER.tkz.split_equipment_by_kind);
  const auto options = tkz::read_pivot_options<KeyPanelEquipmentCheck>(panel.values());
  const std::string pattern = text_of(panel, KeyPanelEquipmentCheck::PATTERN_NAME);
  // An empty pattern name is passed as no value rather than as an empty string.
  tkz::PivotTableService::create_equipment_pivots(equipment, path_node, path_vetv,
                                                  pattern.empty() ? std::nullopt : std::optional<std::string>(pattern),
                                                  options.pivot_method, options.save_source_data,
                                                  switch_of(panel, KeyPanelEquipmentCheck::BREAKERS_ONLY));
}

}  // namespace velto
