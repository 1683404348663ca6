#pragma once
// The message of the error an action raises, checked for its kind: "other kind: ..." for an error of
// another kind and "no error" when nothing is raised, so that a comparison with the expected text fails.

#include <exception>
#include <functional>
#include <string>

namespace velto::test {

template <class E>
std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other kind: ") + e.what();
  }
  return "no error";
}

}  // namespace velto::test
