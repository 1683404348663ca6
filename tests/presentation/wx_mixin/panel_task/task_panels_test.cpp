#include <gtest/gtest.h>

#include "application/go_tasks/panel_task_pairs.h"
#include <set>

#include "presentation/wx/wx_mixin/panel_task/panel_utilities.h"
#include "presentation/wx_mixin/panel_task/card_types.h"

namespace velto::test {
namespace {

// Every card class entered at start must meet its panel task under the same display name.
TEST(TaskPanels, EveryCardClassIsBoundToItsPanelTaskByDisplayName) {
  const std::vector<gui::PanelType> types = all_card_types();
  for (const gui::PanelType& type : types) {
    EXPECT_TRUE(type.validate().empty()) << type.class_name;
    const PanelTaskBinding* binding = nullptr;
    for (const PanelTaskBinding& each : PANEL_TASK_BINDINGS)
      if (each.panel_class == type.class_name) binding = &each;
    ASSERT_NE(binding, nullptr) << type.class_name;
    EXPECT_EQ(binding->name, type.display_name()) << type.class_name;
  }
}

// The classes pair with their tasks as the registry pairs them at start, and pass the start check.
TEST(TaskPanels, TheCardClassesBuildTheirPairsAndPassTheStartCheck) {
  const std::vector<gui::PanelType> types = all_card_types();
  std::vector<PanelClass> classes;
  std::vector<const gui::PanelType*> described;
  std::set<std::string> names;
  for (const gui::PanelType& type : types) {
    classes.push_back({type.class_name, std::string_view(*type.name)});
    described.push_back(&type);
    names.insert(type.class_name);
  }
  EXPECT_EQ(names.size(), PANEL_TASK_BINDINGS.size()) << "every binding of a panel task has its card";
  EXPECT_EQ(names.size(), 40u);
  const PanelTaskPairs pairs = PanelTaskPairs::build(classes);
  EXPECT_EQ(pairs.pairs().size(), types.size());
  EXPECT_NE(pairs.get_task_for_panel("PanelBM"), nullptr);
  EXPECT_NO_THROW(gui::PanelUtilities::validate_all_panels(described));
}

}  // namespace
}  // namespace velto::test
