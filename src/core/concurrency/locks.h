#pragma once
// The program's names for the process-wide optional lock: `LockProcess` is the holder, `with_lock`
// wraps a function so that every call runs under the lock installed at that moment, and
// `run_fun_with_lock` runs one call so. Without an installed lock (always in the GUI process) the
// function runs directly. The lock is not re-entrant.

#include <string_view>
#include <utility>

#include "core/concurrency/process_lock.h"

namespace velto {

using LockProcess = ProcessLock;

namespace detail {
void log_locked_call_start(std::string_view function_name);
void log_locked_call_end(std::string_view function_name);
}  // namespace detail

// The function wrapped: the lock is looked up at every call, not when the wrapper is made.
template <class F>
auto with_lock(F function) {
  return [function = std::move(function)](auto&&... args) -> decltype(auto) {
    return with_process_lock([&]() -> decltype(auto) { return function(std::forward<decltype(args)>(args)...); });
  };
}

// One call under the installed lock; with a lock the start and the normal end are logged under
// `function_name`, without one nothing is logged.
template <class F, class... Args>
decltype(auto) run_fun_with_lock(std::string_view function_name, F&& function, Args&&... args) {
  if (!LockProcess::active()) return std::forward<F>(function)(std::forward<Args>(args)...);
  struct EndLog {
    std::string_view name;
    int exceptions = std::uncaught_exceptions();
    ~EndLog() {
      if (std::uncaught_exceptions() == exceptions) detail::log_locked_call_end(name);
    }
  };
  detail::log_locked_call_start(function_name);
  EndLog end_log{function_name};
  return with_process_lock([&]() -> decltype(auto) {
    return std::forward<F>(function)(std::forward<Args>(args)...);
  });
}

}  // namespace velto
