#pragma once
// The message of the error an action raises, checked for its kind: "other kind: ..." for an error of
// another kind and "no error" when nothing is raised, so that a comparison with the expected text fails.

#include <exception>
#include <functional>
#include <string>
#include <type_traits>

namespace velto::test {

template <class E>
std::string error_of(const std::function<void()>& action) {
  if constexpr (std::is_same_v<E, std::exception>) {
    try {
      action();
    } catch (const std::exception& e) {
      return e.what();
    }
  } else {
    try {
      action();
    } catch (const E& e) {
      return e.what();
    } catch (const std::exception& e) {
      return std::string("other kind: ") + e.what();
    }
  }
  return "no error";
}

}  // namespace velto::test
