// Task files holding every card a module offers load into cards and save back byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "application/panel_data/panel_data.h"
#include "application/task/data_panel.h"
#include "application/task/task_all.h"
#include "infrastructure/ui/dialogs_port.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/card_types.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

// The power-balance card asks for its workbooks: here they cannot be had, and it keeps its stored names.
class NoReferenceData final : public panel_data::ReferenceDataClient {
 public:
  grid::DataCoResult ensure_data_co() override { return std::string("нет данных"); }
  std::optional<std::string> ensure_balance_power_sipr() override { return std::nullopt; }
};

std::filesystem::path golden(const std::string& mark) {
  return test::source_root() / "tests/presentation/wx_mixin/panel_task/golden" /
         ("all_cards." + mark);
}

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class TaskFileRoundTrip : public WorkspaceTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    panel_data::install_reference_data_client(std::make_shared<NoReferenceData>());
    installed.emplace(std::make_shared<ScriptedDialogs>());
  }
  void TearDown() override {
    WorkspaceTest::TearDown();
    panel_data::install_reference_data_client(nullptr);
  }
  // The cards of the task's panels, each found by its display name.
  void load(const TaskAll& task) {
    for (const TaskPanels::Entry& entry : task.panels.entries()) {
      const std::string name = DataPanel(entry.key, entry.values).get_type_panel();
      const gui::PanelType* type = nullptr;
      for (const gui::PanelType& each : types)
        if (each.display_name() == name) type = &each;
      ASSERT_NE(type, nullptr) << name;
      place_stored(manager(), *type, workspace.get(), entry.values ? *entry.values : yaml::Node::mapping());
    }
  }
  std::vector<std::string> offered(const std::string& mark) const {
    std::vector<std::string> names;
    for (const gui::PanelType& type : types)
      if (type.offered_for(mark)) names.push_back(type.display_name());
    return names;
  }
  const std::vector<gui::PanelType> types = all_card_types();
  std::optional<InstalledDialogs> installed;
};

TEST_P(TaskFileRoundTrip, EveryCardOfTheModuleLoadsAndSavesBackUnchanged) {
  const std::string mark = GetParam();
  const TaskAll task = TaskAll::load(golden(mark));
  load(task);
  std::vector<std::string> held;
  for (const auto& card : manager().tasks) held.push_back(card->display_name());
  std::sort(held.begin(), held.end());
  std::vector<std::string> wanted = offered(mark);
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(held, wanted) << "the fixture holds every card the module offers";

  TaskAll saved = task;
  saved.panels = manager().get_dict_tasks();
  TempDir dir;
  saved.save(dir / ("again." + mark));
  EXPECT_EQ(bytes_of(dir / ("again." + mark)), bytes_of(golden(mark)));
}

// Each card of the files again beside its built twin, placed unbuilt in the twin's shape: it reads
// back the same values, takes the twin's size, passes or fails its checks as the twin does and, built,
// stays the same.
TEST_P(TaskFileRoundTrip, AnUnbuiltCardAnswersAndMeasuresAsItsBuiltTwin) {
  const TaskAll task = TaskAll::load(golden(GetParam()));
  load(task);
  const std::size_t count = manager().tasks.size();
  for (std::size_t i = 0; i < count; ++i) {
    gui::PanelTask& built = *manager().tasks[i];
    const yaml::Node stored = built.get_dict_task();
    std::unique_ptr<gui::PanelTask> twin = built.type().make(workspace.get());
    const TaskPanels::Entry& entry = task.panels.entries()[i];
    twin->apply_stored_values(entry.values ? *entry.values : yaml::Node::mapping());
    twin->add_unbuilt(manager().root_sizer, manager().root_panel, -1, built.shape());
    EXPECT_EQ(twin->get_dict_task(), stored) << built.display_name();
    EXPECT_EQ(twin->panel->GetEffectiveMinSize(), built.panel->GetEffectiveMinSize()) << built.display_name();
    EXPECT_EQ(twin->validate_all_fields(), built.validate_all_fields()) << built.display_name();
    twin->build_contents();
    EXPECT_EQ(twin->get_dict_task(), stored) << built.display_name();
    manager().tasks.push_back(std::move(twin));
  }
}

// With every text of a card blank, a check of it unbuilt, judged by its values, answers as a check of
// it built.
TEST_P(TaskFileRoundTrip, BlankTextsFailTheChecksOfAnUnbuiltCardAsOfItsBuiltTwin) {
  const TaskAll task = TaskAll::load(golden(GetParam()));
  load(task);
  const std::size_t count = manager().tasks.size();
  for (std::size_t i = 0; i < count; ++i) {
    gui::PanelTask& loaded = *manager().tasks[i];
    yaml::Node blank = loaded.get_dict_task();
    for (const std::string& key : blank.keys())
      if (blank.at(key).is_text()) blank.set(key, "");
    std::unique_ptr<gui::PanelTask> built = loaded.type().make(workspace.get());
    built->apply_stored_values(blank);
    built->add(manager().root_sizer, manager().root_panel, -1);
    std::unique_ptr<gui::PanelTask> unbuilt = loaded.type().make(workspace.get());
    unbuilt->apply_stored_values(blank);
    unbuilt->add_unbuilt(manager().root_sizer, manager().root_panel, -1, built->shape());
    EXPECT_EQ(unbuilt->validate_all_fields(), built->validate_all_fields()) << loaded.display_name();
    manager().tasks.push_back(std::move(built));
    manager().tasks.push_back(std::move(unbuilt));
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, TaskFileRoundTrip, ::testing::Values("edit", "calc", "static", "tkz", "other"));

}  // namespace
}  // namespace velto::test
