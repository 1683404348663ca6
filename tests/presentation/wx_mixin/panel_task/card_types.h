#pragma once
// Every card class of the program, as the tests see them without touching the registry (the test
// executable registers stand-ins under some of the same class names).

#include <vector>

#include "presentation/wx/wx_mixin/panel_task/task_panels.h"

namespace velto::test {

inline std::vector<gui::PanelType> all_card_types() { return gui::task_panel_types(); }

}  // namespace velto::test
