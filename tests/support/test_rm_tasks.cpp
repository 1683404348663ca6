#include "support/test_rm_tasks.h"

#include <utility>

#include "application/panel_keys.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/type_srs_checkbox.h"
#include "infrastructure/config/app_info.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

constexpr const char* MADE_IN = "C:\\Velto\\resources\\test_rm";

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

TaskAll calc_task() {
  TaskAll task = base_task("calc");
  yaml::Node control = fresh_panel();
  add_fresh(control, FRESH_KEY_PANEL_CONTROL);
  task.panels.add(DataPanel::get_key(0, enum_value(NamePanelControlCalc::CONTROL)), control);

  yaml::Node outages = fresh_panel();
  for (KeyTypeSRSCheckbox type : enum_members<KeyTypeSRSCheckbox>())
    outages.set(enum_name(type), type == KeyTypeSRSCheckbox::NORMAL_SCHEME || type == KeyTypeSRSCheckbox::DISABLE ||
                                     type == KeyTypeSRSCheckbox::REPAIR);
  add_fresh(outages, FRESH_KEY_PANEL_DISABLE_COMB);
  task.panels.add(DataPanel::get_key(1, enum_value(NamePanelDisableCalc::COMB)), outages);

  yaml::Node pivot = fresh_panel();
  add_defaults<KeyPanelPivot>(pivot);
  task.panels.add(DataPanel::get_key(2, enum_value(NamePanelOptionsCalc::PIVOT_VIOLATION)), pivot);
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
  return {{"Тестовое задание.calc", calc_task()}, {"Тестовое задание.edit", edit_task()}};
}

std::filesystem::path test_rm_source_folder() { return source_root() / "help" / "test_rm"; }

}  // namespace velto::test
