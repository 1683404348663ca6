#pragma once
// The sidebar "Задания" at the left of a module window's workspace: every panel the window's module
// offers, as buttons in collapsible groups (from the panels provider, built once). A click appends a
// card; a drag into the task area inserts it where a 3-pixel bar shows. "Изменение РМ" and "Фильтр
// РМ" carry a "..." menu of their variants without buttons of their own.

#include <wx/panel.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class wxMenu;
class wxScrolledWindow;
class wxStaticText;

namespace velto::gui {

class ManagerPanels;
class SidebarGroup;
class TaskItemButton;
class ThemedButton;
struct PanelType;

class SidebarTasks final : public wxPanel {
 public:
  static constexpr int WIDTH_EXPANDED = 300;
  static constexpr int WIDTH_COLLAPSED = 40;
  static constexpr int SCROLL_STEP = 20;
  static constexpr int MORE_BUTTON_SIZE = 28;
  inline static constexpr const char* TITLE = "Задания";
  inline static constexpr const char* TOGGLE_TOOLTIP = "Свернуть / развернуть панель";
  inline static constexpr const char* LABEL_EXPANDED = " ← ";
  inline static constexpr const char* LABEL_COLLAPSED = " → ";

  SidebarTasks(wxWindow* parent, ManagerPanels& manager);

  void on_toggle();
  void on_item_dragging(TaskItemButton& button, const wxPoint& screen);
  void on_item_dropped(TaskItemButton& button, const wxPoint& screen);
  void on_item_clicked(TaskItemButton& button);
  // The drag ended without a drop (the capture was taken away).
  void on_drag_cancelled();

  // The variants of "Изменение РМ" or "Фильтр РМ" that the module offers, in menu order.
  std::vector<std::string> variants_of(std::string_view task_key) const;
  // The "..." menu of that panel: choosing an entry appends its card.
  std::unique_ptr<wxMenu> build_variants_menu(std::string_view task_key);

  bool expanded() const { return expanded_; }
  ThemedButton* toggle_button() const { return toggle_button_; }
  wxScrolledWindow* list() const { return list_; }
  const std::vector<SidebarGroup*>& groups() const { return groups_; }
  // Every panel button, in building order; the "..." buttons by their panel's display name.
  const std::vector<TaskItemButton*>& buttons() const { return buttons_; }
  const std::map<std::string, ThemedButton*>& more_buttons() const { return more_buttons_; }
  wxWindow* drop_bar() const { return drop_bar_; }
  std::optional<int> drop_index() const { return last_index_; }

 private:
  void build_header();
  void build_groups();
  void fill_plain_group(SidebarGroup& group, const std::vector<std::pair<std::string, const PanelType*>>& panels);
  void add_more_row(SidebarGroup& group, const std::string& name, const PanelType& type, const char* tooltip);
  std::optional<int> _get_drop_index_in_workspace(const wxPoint& screen) const;
  void show_bar(int index);
  void remove_bar();
  void append(const PanelType& type);

  ManagerPanels& manager_;
  bool expanded_ = true;
  std::map<std::string, const PanelType*> panel_classes_;
  ThemedButton* toggle_button_ = nullptr;
  wxScrolledWindow* list_ = nullptr;
  std::vector<SidebarGroup*> groups_;
  std::vector<TaskItemButton*> buttons_;
  std::map<std::string, ThemedButton*> more_buttons_;
  wxWindow* drop_bar_ = nullptr;
  std::optional<int> last_index_;
};

}  // namespace velto::gui
