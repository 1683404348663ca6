#pragma once
// How an automation object is created over a COM bridge: early binding first, late binding as the
// fall-back, and late binding for good once the cached type information proves broken.

#include <atomic>
#include <memory>
#include <string_view>

#include "core/office/com/automation_object.h"
#include "core/office/com/com_bridge.h"

namespace velto {

class ComDispatcher {
 public:
  explicit ComDispatcher(ComBridge& bridge) : bridge_(bridge) {}

  // A new object for the identifier; RuntimeError "COM объект {name} не найден" chained to the cause.
  std::shared_ptr<AutomationObject> dispatch(std::string_view name);
  // Discards the cached type information and binds late from now on.
  void clear_all_cache();
  bool late_binding_only() const { return late_only_; }
  ComBridge& bridge() { return bridge_; }

 private:
  std::shared_ptr<AutomationObject> create_late(std::string_view name);

  ComBridge& bridge_;
  std::atomic<bool> late_only_{false};
  std::atomic<bool> cache_checked_{false};
};

}  // namespace velto
