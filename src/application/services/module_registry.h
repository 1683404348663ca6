#pragma once
// The one binding of a module mark to its runner, filled once at start (register_defaults) and
// only read afterwards.
//
//   ModuleRegistry::register_defaults();
//   std::unique_ptr<BaseModule> runner = ModuleRegistry::get("edit")(task);

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velto {

class BaseModule;
class TaskAll;

// Makes the runner of a task (the construction fixes the run start and the run folder).
using ModuleClass = std::function<std::unique_ptr<BaseModule>(TaskAll)>;

class ModuleRegistry {
 public:
  ModuleRegistry() = delete;

  // Binds the mark; a mark bound before is bound anew with a warning. (`register` is a keyword.)
  static void register_module(const std::string& mark, ModuleClass module_class);
  // KeyError "Модуль для mark='{mark}' не зарегистрирован. Доступные: [...]" for an unbound mark.
  static ModuleClass get(const std::string& mark);
  // calc, edit, static, tkz and other to their runners; batch tasks run nested tasks through them.
  static void register_defaults();
  static bool is_registered(const std::string& mark);
  // The bound marks in registration order.
  static std::vector<std::string> available_marks();
  // "ModuleRegistry(modules=['calc', 'edit'])".
  static std::string to_string();
  // Unbinds every mark (tests).
  static void clear();
};

}  // namespace velto
