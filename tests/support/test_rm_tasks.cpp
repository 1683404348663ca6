#include "support/test_rm_tasks.h"

#include <filesystem>
#include <utility>

#include "application/panel_data/panel_data.h"
#include "application/panel_keys.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/calc_tables.h"
#include "vocabulary/constants/type_srs_checkbox.h"
#include "infrastructure/config/app_info.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

constexpr const char* MADE_IN = "C:\\Velto\\resources\\test_rm";
// The loading trajectory of the samples (no blanks: the first start rewrites a path up to a blank).
constexpr const char* TRAJECTORY = "Траектория_утяжеления_Север-Центр.ut2";

// The four flags of a fresh, expanded, enabled panel, in the order a card stores them.
yaml::Node fresh_panel() {
  yaml::Node values = yaml::Node::mapping();
  values.set(enum_name(KeysTaskPanel::SELECTION_PANEL), false);
  values.set(enum_name(KeysTaskPanel::DISABLE_PANEL), false);
  values.set(enum_name(KeysTaskPanel::EXPLANATION_PANEL), "");
  values.set(enum_name(KeysTaskPanel::VISIBILITY_PANEL), false);
  return values;
}

// The fresh values of a key table.
template <class Key, std::size_t N>
void add_fresh(yaml::Node& values, const std::array<PanelFreshValue<Key>, N>& table) {
  for (const auto& entry : table) values.set(enum_name(entry.key), yaml::Node::from_value(entry.value.to_value()));
}

// The defaults of a labelled key set.
template <class Key>
void add_defaults(yaml::Node& values) {
  for (Key key : enum_members<Key>())
    values.set(enum_name(key), yaml::Node::from_value(enum_value(key).default_value.to_value()));
}

TaskAll base_task(std::string mark) {
  TaskAll task;
  task.version = AppInfo{}.version_full();
  task.name_module = std::move(mark);
  task.created_at = "2026-06-26T12:00:00";
  task.source = yaml::Node::mapping({{"SOURCE_TYPE", "FOLDER"},
                                     {"FOLDER_ALL", ""},
                                     {"FOLDER", MADE_IN},
                                     {"FILE", ""},
                                     {"exclusions_enabled", false},
                                     {"exclusions_path", ""}});
  return task;  // no settings of its own: the run takes settings.yaml
}

// The number of the next card.
int next_number(const TaskAll& task) { return static_cast<int>(task.panels.size()); }

// The controlled elements and the situations of the marked elements: the normal scheme, the single
// outages and, for a static task, without the repairs.
void add_contingency_panels(TaskAll& task, bool with_repairs) {
  yaml::Node control = fresh_panel();
  add_fresh(control, FRESH_KEY_PANEL_CONTROL);
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelControlCalc::CONTROL)), control);

  yaml::Node outages = fresh_panel();
  for (KeyTypeSRSCheckbox type : enum_members<KeyTypeSRSCheckbox>())
    outages.set(enum_name(type), type == KeyTypeSRSCheckbox::NORMAL_SCHEME || type == KeyTypeSRSCheckbox::DISABLE ||
                                     (with_repairs && type == KeyTypeSRSCheckbox::REPAIR));
  add_fresh(outages, FRESH_KEY_PANEL_DISABLE_COMB);
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelDisableCalc::COMB)), outages);
}

TaskAll calc_task() {
  TaskAll task = base_task("calc");
  add_contingency_panels(task, true);

  yaml::Node pivot = fresh_panel();
  add_defaults<KeyPanelPivot>(pivot);
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelOptionsCalc::PIVOT_VIOLATION)), pivot);

  // Drawings need the graphics of a run with the drawing panel: the tables alone here.
  yaml::Node equipment = fresh_panel();
  add_defaults<KeyPanelPivotControl>(equipment);
  equipment.set(enum_name(KeyPanelPivotControl::CREATE_TABLE_NODE_MAX_I), true);
  equipment.set(enum_name(KeyPanelPivotControl::CREATE_DRAWINGS), false);
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelOptionsCalc::PIVOT_CONTROL)), equipment);

  yaml::Node tables = fresh_panel();
  add_defaults<KeyPanelCD>(tables);
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelOptionsCalc::CD_TABLES)), tables);

  // The situations with violations drawn with their flows, as the note cites them.
  yaml::Node drawings = fresh_panel();
  add_fresh(drawings, FRESH_KEY_PANEL_DRAWINGS);
  drawings.set(enum_name(KeyPanelDrawings::DRAWINGS_NAME_PATTERN), "[Рисунок Б.1.][1] - Номер СРС. [] ... []");
  drawings.set(enum_name(KeyPanelDrawings::DOCX_TITLE), std::string(panel_data::DOCX_TITLE_DEFAULT));
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelOptionsCalc::RG2_DRAWINGS)), drawings);

  yaml::Node brm = fresh_panel();
  add_defaults<KeyPanelBRM>(brm);
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelOptionsCalc::BRM)), brm);

  yaml::Node note = fresh_panel();
  add_defaults<KeyPanelExplanatoryNote>(note);
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelOptionsCalc::EXPLANATORY_NOTE)), note);
  return task;
}

// The trajectory loaded into every model, the section of the trajectory, the situations and the
// result card.
TaskAll static_task() {
  TaskAll task = base_task("static");
  yaml::Node trajectory = fresh_panel();
  trajectory.set(enum_name(KeyPanelLoadFileRastrWin::PATH_FILE), std::string(MADE_IN) + "\\" + TRAJECTORY);
  trajectory.set(enum_name(KeyPanelLoadFileRastrWin::SAVE_WITH_NAME_RM), false);
  task.panels.add(DataPanel::get_key(0, enum_value(NamePanelCommon::LOAD_FILE_RASTR_WIN)), trajectory);

  yaml::Node parameters = fresh_panel();
  add_fresh(parameters, FRESH_KEY_PANEL_PARAMETERS_STATIC);
  task.panels.add(DataPanel::get_key(1, enum_value(NamePanelStatic::PARAMETERS)), parameters);

  add_contingency_panels(task, false);
  task.panels.add(DataPanel::get_key(next_number(task), enum_value(NamePanelOptionsStatic::STATIC_TABLES)),
                  fresh_panel());
  return task;
}

// The short-circuit model of the samples: currents at the buses of the northern and central areas
// with their connections, and the technical requirements at the 500 and 220 kV buses.
TaskAll tkz_task() {
  TaskAll task = base_task("tkz");
  yaml::Node tables = fresh_panel();
  add_defaults<KeyPanelTKZ>(tables);
  tables.set(enum_name(KeyPanelTKZ::CHOICE), "na=1 | na=2");
  tables.set(enum_name(KeyPanelTKZ::PIVOT_VETV), true);
  task.panels.add(DataPanel::get_key(0, enum_value(NamePanelTKZ::CALC_TKZ)), tables);

  yaml::Node requirements = fresh_panel();
  add_defaults<KeyPanelTKZTT>(requirements);
  requirements.set(enum_name(KeyPanelTKZTT::CHOICE), "uhom > 200");
  task.panels.add(DataPanel::get_key(1, enum_value(NamePanelTKZ::CALC_TKZ_TT)), requirements);
  return task;
}

TaskAll edit_task() {
  TaskAll task = base_task("edit");
  yaml::Node compare = fresh_panel();
  compare.set(enum_name(KeyPanelCompareRM::VALUE), "node = sta,pn; vetv = sta; Generator=sta; area=name");
  compare.set(enum_name(KeyPanelCompareRM::SUMMARY_EXCEL), true);
  task.panels.add(DataPanel::get_key(0, enum_value(NamePanelEdit::COMPARE_RM)), compare);
  return task;
}

}  // namespace

std::vector<TestRmTask> test_rm_tasks() {
  return {{"Тестовое задание.calc", calc_task()},
          {"Тестовое задание.edit", edit_task()},
          {"Тестовое задание.static", static_task()},
          {"Тестовое задание.tkz", tkz_task()}};
}

TaskAll calc_task_without_result_cards() {
  TaskAll shipped = calc_task();
  TaskAll task = shipped;
  task.panels = TaskPanels{};
  for (const auto& entry : shipped.panels.entries()) {
    const bool kept = entry.key.find(enum_value(NamePanelControlCalc::CONTROL)) != std::string::npos ||
                      entry.key.find(enum_value(NamePanelDisableCalc::COMB)) != std::string::npos ||
                      entry.key.find(enum_value(NamePanelOptionsCalc::PIVOT_VIOLATION)) != std::string::npos;
    if (kept) task.panels.add(entry.key, *entry.values);
  }
  return task;
}

std::filesystem::path test_rm_source_folder() { return source_root() / "help" / "test_rm"; }

void copy_test_rm_samples(const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  for (const auto& entry : std::filesystem::directory_iterator(test_rm_source_folder()))
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), to / entry.path().filename());
}

std::string test_rm_trajectory() { return TRAJECTORY; }

}  // namespace velto::test
