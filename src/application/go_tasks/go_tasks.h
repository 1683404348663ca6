#pragma once
// GO_TASKS: panel display name to panel task class, the one binding the runners use to carry out
// every panel of a task. Built on first use by register_go_tasks() and fixed afterwards.
//
//   const GoTaskClass& cls = GO_TASKS["Сохранить как"];   // KeyError when the name is not registered
//   auto task = cls.create(BasePanelKwargs(panel, task_all));

#include <cstddef>
#include <string_view>
#include <vector>

#include "application/go_tasks/go_task_class.h"

namespace velto {

class GoTasksRegistry {
 public:
  // KeyError "Панель «{name}» неизвестна этой версии программы: …" when the name is not registered.
  const GoTaskClass& operator[](std::string_view name) const;
  const GoTaskClass* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  // The registered classes in registry order.
  const std::vector<GoTaskClass>& classes() const;
  std::size_t size() const { return classes().size(); }
  // The class of that class name, or null.
  const GoTaskClass* find_class(std::string_view class_name) const;
};

inline constexpr GoTasksRegistry GO_TASKS{};

// Fills `table` with the panel tasks of every module in registry order. Panels whose task is not in
// this build yet get a stand-in that fails the run at its preparation step, naming the panel.
void register_go_tasks(std::vector<GoTaskClass>& table);

// Puts `cls` in place of the class of the same display name in `table` (appended when there is none).
void put_go_task(std::vector<GoTaskClass>& table, GoTaskClass cls);

// Puts `cls` in place of the registered class of the same display name (appended when there is none);
// for start-up and tests only.
void register_go_task(GoTaskClass cls);

}  // namespace velto
