/*
 * Creates automation objects through a bridge and decides per request how they are bound. A
 * request prepares the thread, goes straight to late binding when late_only_ is set, and otherwise
 * tries early binding and sorts its failures. Some of these lead to a late attempt, the others end
 * as "не найден". The two atomic flags belong to the dispatcher, so what one request learns about
 * the cache holds for later ones.
 */
#include "core/office/com/com_dispatcher.h"

#include "core/error/error.h"
#include "core/log/log.h"

namespace velto {
namespace {

auto com_dispatcher_logger() {
  static auto log = log::get("velto.core.office.com.com_application_factory");
  return log;
}

// Every call comes from inside a catch handler, so the exception being handled is at hand as the
// cause.
[[noreturn]] void not_found(std::string_view name) {
  VLOG_ERROR(com_dispatcher_logger(), "COM объект {} не найден", name);
  rethrow_as(RuntimeError("COM объект " + std::string(name) + " не найден"));
}

}  // namespace

std::shared_ptr<AutomationObject> ComDispatcher::create_late(std::string_view name) {
  try {
    return bridge_.create_late(name);
  } catch (...) {
    not_found(name);
  }
}

void ComDispatcher::clear_all_cache() {
  bridge_.discard_type_cache();
  late_only_ = true;
}

std::shared_ptr<AutomationObject> ComDispatcher::dispatch(std::string_view name) {
  // Outside the try blocks: a thread that cannot be initialised reports that error, not a missing
  // object. Nothing in this class calls release_thread.
  bridge_.initialize_thread();
  if (late_only_) return create_late(name);
  // The exchange lets one caller through, so the check runs once per dispatcher even with several
  // threads.
  if (!cache_checked_.exchange(true) && bridge_.type_cache_broken()) {
    VLOG_WARN(com_dispatcher_logger(), "Кэш типов COM повреждён: он удалён, далее используется позднее связывание");
    clear_all_cache();
  }
  try {
    return bridge_.create_early(name);
  } catch (const EarlyBindingError& e) {
    // Only broken_class_tables switches later requests to late binding; after type_or_com or
    // missing_member the next request tries early binding again.
    switch (e.kind()) {
      case EarlyBindingError::Kind::type_or_com:
        VLOG_WARN(com_dispatcher_logger(), "Раннее связывание {} не удалось ({}), используется позднее", name, e.what());
        break;
      case EarlyBindingError::Kind::broken_class_tables:
        VLOG_WARN(com_dispatcher_logger(), "Кэш типов COM для {} повреждён ({}): он удалён, далее используется позднее связывание",
                  name, e.what());
        clear_all_cache();
        break;
      case EarlyBindingError::Kind::missing_member:
        VLOG_WARN(com_dispatcher_logger(), "В кэше типов COM нет описания для {} ({}), используется позднее связывание", name,
                  e.what());
        break;
      case EarlyBindingError::Kind::other: not_found(name);
    }
  } catch (...) {
    // Failures other than EarlyBindingError get no late attempt. What not_found throws in the
    // handler above does not land here, since sibling handlers do not catch each other's
    // exceptions.
    not_found(name);
  }
  return create_late(name);
}

}  // namespace velto
