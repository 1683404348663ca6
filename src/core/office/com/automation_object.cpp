/*
 * Supplies the two non-abstract members of the automation interface, both reporting failure by
 * exception.
 */
#include "core/office/com/automation_object.h"

#include "core/error/error.h"

namespace velto {

// The default for objects without indexed properties; an implementation that has them overrides
// it.
void AutomationObject::put_indexed(std::string_view property, const std::vector<AutomationValue>& /*indices*/,
                                   const AutomationValue& /*value*/) {
  throw NotImplementedError("Индексированное свойство " + std::string(property) + " не поддерживается");
}

std::shared_ptr<AutomationObject> AutomationObject::get_object(std::string_view property) {
  auto value = get(property);
  // A null object pointer counts as no object.
  if (auto* object = std::get_if<std::shared_ptr<AutomationObject>>(&value); object && *object) return *object;
  throw RuntimeError("Свойство " + std::string(property) + " не содержит объекта");
}

}  // namespace velto
