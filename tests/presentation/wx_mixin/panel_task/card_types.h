#pragma once
// Every card class of the program, as the tests see them without touching the registry (the test
// executable registers stand-ins under some of the same class names).

#include <vector>

#include "presentation/wx/wx_mixin/panel_task/calc/calc_input_panels.h"
#include "presentation/wx/wx_mixin/panel_task/results/pivot_panels.h"
#include "presentation/wx/wx_mixin/panel_task/results/result_table_panels.h"
#include "presentation/wx/wx_mixin/panel_task/source_path/panel_save_path.h"
#include "presentation/wx/wx_mixin/panel_task/task_panels.h"
#include "presentation/wx/wx_mixin/panel_task/tkz/tkz_pivot_panels.h"

namespace velto::test {

inline std::vector<gui::PanelType> all_card_types() {
  std::vector<gui::PanelType> types{gui::PanelSavePath::panel_type(),      gui::PanelControlField::panel_type(),
                                    gui::PanelDisableComb::panel_type(),   gui::PanelParametersStatic::panel_type(),
                                    gui::PanelStatic::panel_type(),        gui::TableCD::panel_type(),
                                    gui::PanelPivotViolation::panel_type(), gui::PanelPivotControlI::panel_type(),
                                    gui::PanelTKZ::panel_type(),           gui::PanelTKZTT::panel_type()};
  for (gui::PanelType& type : gui::more_task_panel_types()) types.push_back(std::move(type));
  return types;
}

}  // namespace velto::test
