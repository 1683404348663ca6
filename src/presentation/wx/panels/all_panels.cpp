#include "presentation/wx/panels/all_panels.h"

namespace velto::gui {

// The cards of the workspace are built from these descriptions; each binding names its panel class.
std::vector<PanelClass> gui_panel_classes() {
  std::vector<PanelClass> panels;
  panels.reserve(PANEL_TASK_BINDINGS.size());
  for (const PanelTaskBinding& binding : PANEL_TASK_BINDINGS) panels.push_back({binding.panel_class, binding.name});
  return panels;
}

const PanelTaskPairs& panel_task_pairs() {
  static const PanelTaskPairs pairs = PanelTaskPairs::build(gui_panel_classes());
  return pairs;
}

std::vector<PanelClass> all_panels() { return panel_task_pairs().all_panels(); }

}  // namespace velto::gui
