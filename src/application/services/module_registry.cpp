/*
 * Keeps one process-wide list of mark and factory pairs behind a mutex. register_module writes to
 * it, and get copies a factory out, so the caller builds the runner after the lock is released.
 * The mutex is not recursive: a method here must let go of it before calling another one that
 * locks. Until register_defaults has run, get does not find the standard marks; that call also
 * installs run_registered_nested_task, which comes back to get for each nested task.
 */
#include "application/services/module_registry.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "application/modules/model_modules.h"
#include "application/modules/module_other.h"
#include "application/go_tasks/tasks/nested_task_run.h"
#include "application/services/nested_task_run.h"
#include "core/error/error.h"
#include "core/log/log.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& module_registry_logger() {
  static const auto instance = log::get("velto.application.services.module_registry");
  return instance;
}

struct Registry {
  std::mutex mutex;
  // A vector keeps registration order for available_marks. Marks stay unique because
  // register_module looks for the mark before it appends.
  std::vector<std::pair<std::string, ModuleClass>> modules;

  // The caller must hold the mutex, both for the search and for as long as it uses the returned
  // iterator.
  auto find(const std::string& mark) {
    return std::find_if(modules.begin(), modules.end(), [&](const auto& entry) { return entry.first == mark; });
  }
};

Registry& registry() {
  static Registry instance;
  return instance;
}

template <class Module>
ModuleClass module_class() {
  return [](TaskAll task) -> std::unique_ptr<BaseModule> { return std::make_unique<Module>(std::move(task)); };
}

std::string quoted_list(const std::vector<std::string>& marks) {
  std::string text = "[";
  // The first mark is preceded by a quote alone, later ones by a comma, a blank and a quote; no
  // marks give [].
  for (std::size_t i = 0; i < marks.size(); ++i) text += (i ? ", '" : "'") + marks[i] + "'";
  return text + "]";
}

}  // namespace

void ModuleRegistry::register_module(const std::string& mark, ModuleClass module_class) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (const auto found = r.find(mark); found != r.modules.end()) {
    VLOG_WARN(module_registry_logger(), "Модуль для mark='{}' уже зарегистрирован, перезаписываю", mark);
    // Replacing in place keeps the mark's position in the list.
    found->second = std::move(module_class);
    return;
  }
  r.modules.emplace_back(mark, std::move(module_class));
}

ModuleClass ModuleRegistry::get(const std::string& mark) {
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto found = r.find(mark); found != r.modules.end()) return found->second;
  }
  // Thrown outside the locked block, because available_marks takes the same mutex and would
  // otherwise deadlock.
  throw KeyError("Модуль для mark='" + mark + "' не зарегистрирован. Доступные: " + quoted_list(available_marks()));
}

void ModuleRegistry::register_defaults() {
  register_module("calc", module_class<CalcModule>());
  register_module("edit", module_class<EditModule>());
  register_module("static", module_class<StaticModule>());
  register_module("tkz", module_class<TKZModule>());
  register_module("other", module_class<ModuleOther>());
  // The batch tasks of the other module run their task files through these runners.
  nested_task_run::install(run_registered_nested_task);
  // The count also covers marks bound before this call.
  VLOG_INFO(module_registry_logger(), "Зарегистрировано {} стандартных модулей", available_marks().size());
}

bool ModuleRegistry::is_registered(const std::string& mark) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.find(mark) != r.modules.end();
}

std::vector<std::string> ModuleRegistry::available_marks() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> marks;
  for (const auto& entry : r.modules) marks.push_back(entry.first);
  return marks;
}

std::string ModuleRegistry::to_string() { return "ModuleRegistry(modules=" + quoted_list(available_marks()) + ")"; }

void ModuleRegistry::clear() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.modules.clear();
}

}  // namespace velto
