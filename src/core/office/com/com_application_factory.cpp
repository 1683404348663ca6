/*
 * Creates automation applications through one process-wide dispatcher and ties an application's
 * life to a scope. A context initialises COM when constructed, starts the application in enter()
 * and undoes both in leave(), which the destructor runs. COM is initialised per thread, so a
 * context should be destroyed on the thread that constructed it.
 */
#include "core/office/com/com_application_factory.h"

#include <atomic>

#include "core/log/log.h"
#include "core/office/com/automation_values.h"
#include "core/office/com/com_dispatcher.h"

namespace velto {
namespace {

auto com_application_factory_logger() {
  static auto log = log::get("velto.core.office.com.com_application_factory");
  return log;
}

// The late-binding-only flag of a process without COM (set by _clear_all_cache all the same).
std::atomic<bool>& late_only_without_com() {
  static std::atomic<bool> flag{false};
  return flag;
}

// The process's dispatcher over the platform's COM layer; null where there is none.
ComDispatcher* process_dispatcher() {
  // The lambda runs once per process and its result is kept, a null one included, so a missing
  // bridge is not looked for again. The dispatcher is never deleted.
  static ComDispatcher* dispatcher = [] {
    ComBridge* bridge = platform_com_bridge();
    return bridge ? new ComDispatcher(*bridge) : nullptr;
  }();
  return dispatcher;
}

ComDispatcher& require_com(std::string_view name) {
#ifndef _WIN32
  throw RuntimeError("COM-автоматизация ('" + std::string(name) +
                     "') доступна только на Windows. На текущей платформе функция недоступна.");
#else
  ComDispatcher* dispatcher = process_dispatcher();
  if (!dispatcher)
    throw ModuleNotFoundError("Мост COM недоступен: не удалось инициализировать COM для '" + std::string(name) + "'");
  return *dispatcher;
#endif
}

// Closes every item of a collection without saving; a failure ends the closing silently.
void close_all(AutomationObject& application, std::string_view collection_name) {
  // Lets leave() try both collection names on any application, whichever of them it has.
  if (!application.has_member(collection_name)) return;
  auto collection = application.get_object(collection_name);
  // Counts down because closing an item removes it from the collection and renumbers those after
  // it: with three open, 3, 2, 1 reaches each, while counting up would find the former third at
  // index 1 + 1 - 0 after the first close.
  for (std::int64_t i = as_integer(collection->get("Count"), "Count"); i >= 1; --i)
    call_object(*collection, "Item", {i})->call("Close", {false});
}

}  // namespace

ComApplicationContext::ComApplicationContext(ComDispatcher& dispatcher, std::string prog_id, bool visible,
                                             bool display_alerts, bool screen_updating)
    : dispatcher_(&dispatcher),
      prog_id_(std::move(prog_id)),
      visible_(visible),
      display_alerts_(display_alerts),
      screen_updating_(screen_updating) {
  // If this throws, the destructor does not run and nothing is released.
  dispatcher_->bridge().initialize_thread();
  com_initialised_ = true;
}

// Empties the source's application pointer and COM flag, so its destructor neither quits the
// application nor releases the thread a second time.
ComApplicationContext::ComApplicationContext(ComApplicationContext&& other) noexcept
    : dispatcher_(other.dispatcher_),
      prog_id_(std::move(other.prog_id_)),
      visible_(other.visible_),
      display_alerts_(other.display_alerts_),
      screen_updating_(other.screen_updating_),
      application_(std::move(other.application_)),
      com_initialised_(std::exchange(other.com_initialised_, false)) {}

ComApplicationContext::~ComApplicationContext() { leave(); }

AutomationObject& ComApplicationContext::enter() {
  // Stored before the properties are set, so that leave() still quits the application if one of
  // the puts throws.
  application_ = dispatcher_->dispatch(prog_id_);
  const std::pair<const char*, bool> properties[] = {
      {"Visible", visible_}, {"DisplayAlerts", display_alerts_}, {"ScreenUpdating", screen_updating_}};
  for (const auto& [name, value] : properties)
    if (application_->has_member(name)) application_->put(name, value);
  return *application_;
}

void ComApplicationContext::leave() noexcept {
  if (application_) {
    try {
      close_all(*application_, "Workbooks");
      close_all(*application_, "Documents");
    } catch (...) {
      VLOG_DEBUG(com_application_factory_logger(), "Не удалось закрыть документы {} при выходе", prog_id_);
    }
    // A separate try, so Quit is still sent when closing the documents failed.
    try {
      application_->call("Quit");
    } catch (...) {
      VLOG_DEBUG(com_application_factory_logger(), "Не удалось завершить {}", prog_id_);
    }
    // The application reference must go before COM is released for the thread below.
    application_.reset();
  }
  if (com_initialised_) {
    com_initialised_ = false;
    try {
      dispatcher_->bridge().release_thread();
    } catch (...) {
    }
  }
}

std::shared_ptr<AutomationObject> ComApplicationFactory::dispatch(std::string_view name) {
  return require_com(name).dispatch(name);
}

ComApplicationContext ComApplicationFactory::context(std::string_view name, bool visible, bool display_alerts,
                                                     bool screen_updating) {
  return ComApplicationContext(require_com(name), std::string(name), visible, display_alerts, screen_updating);
}

void ComApplicationFactory::_clear_all_cache() {
  // Without a dispatcher there is no cache to clear; the flag only makes late_binding_only()
  // answer true afterwards.
  if (ComDispatcher* dispatcher = process_dispatcher()) dispatcher->clear_all_cache();
  else late_only_without_com() = true;
}

bool ComApplicationFactory::late_binding_only() {
  if (ComDispatcher* dispatcher = process_dispatcher()) return dispatcher->late_binding_only();
  return late_only_without_com();
}

}  // namespace velto
