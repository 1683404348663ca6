#pragma once
// The cards of a window as the panels of a task, and back.

namespace velto {
class TaskAll;
class TaskPanels;
}  // namespace velto

namespace velto::gui {

class ManagerPanels;

class ManagerSerializerMixin {
 public:
  inline static constexpr const char* LOAD_ERROR_CAPTION = "Ошибка загрузки";

  virtual ~ManagerSerializerMixin() = default;

  // Every card read into its values, keyed "{number} {display name}" in workspace order.
  TaskPanels get_dict_tasks();
  // Replaces all cards by those of the panels, in stored order; a panel the window's mark does not
  // offer is skipped with an "Ошибка загрузки" box and a warning. Marks nothing.
  void set_dict_tasks(const TaskPanels& panels);
  void set_dict_tasks(const TaskAll& task);

 private:
  ManagerPanels& manager();
};

}  // namespace velto::gui
