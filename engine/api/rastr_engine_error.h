#pragma once
// The one error kind of the automation surface: a UTF-8 message and an optional numeric code.

#include <optional>
#include <stdexcept>
#include <string>

namespace velto::engine {

class RastrEngineError : public std::runtime_error {
 public:
  explicit RastrEngineError(const std::string& message, std::optional<long> code = std::nullopt)
      : std::runtime_error(message), code_(code) {}

  const std::optional<long>& code() const noexcept { return code_; }

 private:
  std::optional<long> code_;
};

}  // namespace velto::engine
