#include <gtest/gtest.h>

#include "application/go_tasks/panel_task_pairs.h"
#include "presentation/wx/wx_mixin/panel_task/calc/calc_input_panels.h"
#include "presentation/wx/wx_mixin/panel_task/results/pivot_panels.h"
#include "presentation/wx/wx_mixin/panel_task/results/result_table_panels.h"
#include "presentation/wx/wx_mixin/panel_task/source_path/panel_save_path.h"
#include "presentation/wx/wx_mixin/panel_task/tkz/tkz_pivot_panels.h"

namespace velto::test {
namespace {

// Every card class entered at start must meet its panel task under the same display name.
TEST(TaskPanels, EveryCardClassIsBoundToItsPanelTaskByDisplayName) {
  const std::vector<gui::PanelType> types{gui::PanelSavePath::panel_type(),      gui::PanelControlField::panel_type(),
                                          gui::PanelDisableComb::panel_type(),   gui::PanelParametersStatic::panel_type(),
                                          gui::PanelStatic::panel_type(),        gui::TableCD::panel_type(),
                                          gui::PanelPivotViolation::panel_type(), gui::PanelPivotControlI::panel_type(),
                                          gui::PanelTKZ::panel_type(), gui::PanelTKZTT::panel_type()};
  for (const gui::PanelType& type : types) {
    EXPECT_TRUE(type.validate().empty()) << type.class_name;
    const PanelTaskBinding* binding = nullptr;
    for (const PanelTaskBinding& each : PANEL_TASK_BINDINGS)
      if (each.panel_class == type.class_name) binding = &each;
    ASSERT_NE(binding, nullptr) << type.class_name;
    EXPECT_EQ(binding->name, type.display_name()) << type.class_name;
  }
}

}  // namespace
}  // namespace velto::test
