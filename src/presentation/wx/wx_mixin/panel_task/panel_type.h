#pragma once
// What a task panel class declares for the workspace, read without a card: its display name, the
// module windows that offer it, its sidebar groups, its order there, and how a card of it is made.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/panel_category.h"

namespace velto::gui {

class PanelTask;
class WorkspaceHost;

struct PanelType {
  std::string class_name;
  std::optional<std::string> name;  // the display name; unset when the class declares none
  std::vector<std::string> marks;
  std::vector<PanelCategory> categories;
  int sort_order = 100;
  std::function<std::unique_ptr<PanelTask>(const PanelType&, WorkspaceHost*)> create;

  // The display name, or the class name when it has none.
  const std::string& display_name() const { return name ? *name : class_name; }
  bool offered_for(std::string_view mark) const;
  bool in_category(PanelCategory category) const;
  // The missing declarations: "marks" and/or "categories".
  std::vector<std::string> validate() const;

  // A new card of this type for the window `app`, with its defaults.
  std::unique_ptr<PanelTask> make(WorkspaceHost* app) const;
};

}  // namespace velto::gui
