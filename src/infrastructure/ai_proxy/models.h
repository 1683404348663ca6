#pragma once
// The outcome of one AI proxy query.

#include <optional>
#include <string>

namespace velto {

struct AIProxyResult {
  bool success = false;
  std::string content;
  std::string error;
  std::string model;
  long long tokens_in = 0;
  long long tokens_out = 0;
  // The HTTP status of a failed answer that reached the server.
  std::optional<long> status_code;

  static AIProxyResult failure(std::string error, std::optional<long> status_code = std::nullopt) {
    AIProxyResult result;
    result.error = std::move(error);
    result.status_code = status_code;
    return result;
  }

  // "AIProxyResult(ok, model=..., tokens_out=...)" or "AIProxyResult(error=...)".
  std::string to_string() const;
};

}  // namespace velto
