#pragma once
// The platform's COM layer as the factory needs it. On Windows it creates objects by programmatic
// identifier, by early binding (type information of the application, cached) or late binding (names
// looked up at each call); elsewhere there is none.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/office/com/automation_object.h"

namespace velto {

// Why early binding failed; the factory chooses its fall-back by it.
class EarlyBindingError : public std::runtime_error {
 public:
  enum class Kind {
    type_or_com,          // a type error or a COM error
    missing_member,       // a member or generated wrapper of the cached type information is missing
    broken_class_tables,  // the class tables of the cached type information cannot be read
    other,
  };
  EarlyBindingError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

class ComBridge {
 public:
  virtual ~ComBridge() = default;
  // Initialises COM for the calling thread (single-threaded apartment) and releases it again.
  virtual void initialize_thread() = 0;
  virtual void release_thread() = 0;
  // Throws EarlyBindingError.
  virtual std::shared_ptr<AutomationObject> create_early(std::string_view prog_id) = 0;
  // Throws std::exception on failure.
  virtual std::shared_ptr<AutomationObject> create_late(std::string_view prog_id) = 0;
  // Whether the cached type information is unusable, and discarding it.
  virtual bool type_cache_broken() = 0;
  virtual void discard_type_cache() = 0;
};

// The COM layer of this platform, or null where there is no COM (every system but Windows).
ComBridge* platform_com_bridge();

}  // namespace velto
