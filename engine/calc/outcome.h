#pragma once
// The outcome of an engine step that can refuse: success, or failure with its cause in Russian (for
// the log and the caller's message).

#include <string>
#include <utility>

namespace velto::engine {

class [[nodiscard]] Outcome {
 public:
  static Outcome success() { return Outcome(true, {}); }
  static Outcome failure(std::string cause) { return Outcome(false, std::move(cause)); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& cause() const { return cause_; }

 private:
  Outcome(bool ok, std::string cause) : ok_(ok), cause_(std::move(cause)) {}

  bool ok_;
  std::string cause_;
};

}  // namespace velto::engine
