#pragma once
// The HTTP client of the AI proxy service: one POST of a task id and a prompt per query, over one
// connection kept for the client's lifetime. It never raises: every failure is an AIProxyResult.
// A client is used from one thread at a time.

#include <chrono>
#include <memory>
#include <string>

#include "infrastructure/ai_proxy/constants.h"
#include "infrastructure/ai_proxy/credentials.h"
#include "infrastructure/ai_proxy/models.h"

namespace velto {

namespace http {
class HttpsSession;
}

class AIProxyClient {
 public:
  // `base_url` without its trailing "/" is kept; the credentials are trimmed of blanks.
  AIProxyClient(std::string base_url, AIProxyCredentials credentials,
                std::chrono::milliseconds timeout = std::chrono::seconds(AI_PROXY_TIMEOUT));
  // Releases the connection.
  ~AIProxyClient();
  AIProxyClient(const AIProxyClient&) = delete;
  AIProxyClient& operator=(const AIProxyClient&) = delete;

  AIProxyResult query(const std::string& task_id, const std::string& prompt);
  void close();

  const std::string& base_url() const { return base_url_; }
  std::chrono::milliseconds timeout() const { return timeout_; }
  bool has_credentials() const { return credentials_.complete(); }

 private:
  std::string base_url_;
  AIProxyCredentials credentials_;
  std::chrono::milliseconds timeout_;
  std::unique_ptr<http::HttpsSession> session_;
};

// The refusal text for a base address that is not https ("" when it is acceptable).
std::string ai_proxy_address_problem(const std::string& base_url);

}  // namespace velto
