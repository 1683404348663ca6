/*
 * Keeps one process-wide list of task classes, filled on first access, and answers lookups by
 * scanning it from the front. GoTasksRegistry holds no data of its own, so a class put in by
 * register_go_task is seen through GO_TASKS at once.
 */
#include "application/go_tasks/go_tasks.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto {
namespace {

std::vector<GoTaskClass>& table() {
  // The static is initialised once even when threads race for the first call. register_go_tasks
  // must fill the vector it is given: reaching for GO_TASKS there would re-enter this
  // initialisation.
  static std::vector<GoTaskClass> instance = [] {
    std::vector<GoTaskClass> classes;
    register_go_tasks(classes);
    return classes;
  }();
  return instance;
}

}  // namespace

const GoTaskClass* GoTasksRegistry::find(std::string_view name) const {
  const auto& classes = table();
  const auto found = std::find_if(classes.begin(), classes.end(), [&](const GoTaskClass& cls) { return cls.name == name; });
  // The pointer aims into the vector, so a later append may leave it dangling.
  return found == classes.end() ? nullptr : &*found;
}

const GoTaskClass& GoTasksRegistry::operator[](std::string_view name) const {
  if (const GoTaskClass* cls = find(name)) return *cls;
  throw KeyError(fmt::format("Панель «{}» неизвестна этой версии программы: в ней нет такой задачи (задание создано другой версией программы или изменено вручную)", name));
}

const std::vector<GoTaskClass>& GoTasksRegistry::classes() const { return table(); }

const GoTaskClass* GoTasksRegistry::find_class(std::string_view class_name) const {
  const auto& classes = table();
  const auto found = std::find_if(classes.begin(), classes.end(),
                                  [&](const GoTaskClass& cls) { return cls.class_name == class_name; });
  return found == classes.end() ? nullptr : &*found;
}

void put_go_task(std::vector<GoTaskClass>& classes, GoTaskClass cls) {
  const auto found = std::find_if(classes.begin(), classes.end(), [&](const GoTaskClass& c) { return c.name == cls.name; });
  // Overwriting in place keeps the record's position in registry order.
  if (found != classes.end()) *found = std::move(cls);
  else classes.push_back(std::move(cls));
}

void register_go_task(GoTaskClass cls) { put_go_task(table(), std::move(cls)); }

}  // namespace velto
