#include "core/office/com/automation_object.h"

#include "core/error/error.h"

namespace velto {

std::shared_ptr<AutomationObject> AutomationObject::get_object(std::string_view property) {
  auto value = get(property);
  if (auto* object = std::get_if<std::shared_ptr<AutomationObject>>(&value); object && *object) return *object;
  throw RuntimeError("Свойство " + std::string(property) + " не содержит объекта");
}

}  // namespace velto
