#pragma once
// A COM automation object as the Office code uses it: properties read and set by name, methods called
// with positional arguments, other objects (collections, items) handed back as automation objects.
// Arrays (SAFEARRAY) travel as nested arrays: a two-dimensional array is an array of its rows, the
// first dimension outermost.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto {

class AutomationObject;
struct AutomationArray;

using AutomationValue = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                     std::shared_ptr<AutomationObject>, std::shared_ptr<const AutomationArray>>;

struct AutomationArray {
  std::vector<AutomationValue> items;
};

inline AutomationValue make_automation_array(std::vector<AutomationValue> items) {
  return std::make_shared<const AutomationArray>(AutomationArray{std::move(items)});
}

class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  // Whether the object has a property or method of that name.
  virtual bool has_member(std::string_view name) = 0;
  virtual AutomationValue get(std::string_view property) = 0;
  virtual void put(std::string_view property, const AutomationValue& value) = 0;
  virtual AutomationValue call(std::string_view method, const std::vector<AutomationValue>& arguments = {}) = 0;
  // Sets an indexed property (Subtotals(1) = False); NotImplementedError where the object has no such form.
  virtual void put_indexed(std::string_view property, const std::vector<AutomationValue>& indices,
                           const AutomationValue& value);

  // The object a property holds; RuntimeError when it holds none.
  std::shared_ptr<AutomationObject> get_object(std::string_view property);
};

}  // namespace velto
