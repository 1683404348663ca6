#pragma once
// The message of the RastrEngineError an action raises, or "no error".

#include <functional>
#include <string>

#include "engine/api/rastr_engine_error.h"

namespace velto::engine::test {

inline std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const RastrEngineError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace velto::engine::test
