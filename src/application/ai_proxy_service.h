#pragma once
// What the recognition and binding steps use to ask the AI proxy: a client made at first need from the
// configured address and credentials, JSON answers taken apart, and AI switched off for the rest of the
// process once the server refuses the authorisation. Nothing here raises; callers treat a missing
// answer as a request to use their local method. One service per caller and thread.

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

#include "infrastructure/ai_proxy/client.h"
#include "infrastructure/ai_proxy/models.h"

namespace velto {

class AIProxyService {
 public:
  // A client handed in is used as it is; otherwise one is made at first need for `base_url`
  // (APP.ai_proxy_url when none is given) with the configured credentials.
  explicit AIProxyService(std::shared_ptr<AIProxyClient> client = nullptr,
                          std::optional<std::string> base_url = std::nullopt);

  // A client exists or can be made now, and AI is not switched off in this process.
  bool is_available();
  AIProxyResult query(const std::string& task_id, const std::string& prompt);
  // The answer when it is a JSON object.
  std::optional<nlohmann::json> query_json(const std::string& task_id, const std::string& prompt);
  // The answer when it is a JSON array of objects (an empty array included).
  std::optional<nlohmann::json> query_json_list(const std::string& task_id, const std::string& prompt);

  // Why this service is unavailable ("" while it is available or not yet asked).
  const std::string& unavailable_reason() const { return reason_; }

 private:
  AIProxyClient* client();
  std::optional<nlohmann::json> query_parsed(const std::string& task_id, const std::string& prompt);
  void note_refusal(const AIProxyResult& result);

  std::shared_ptr<AIProxyClient> client_;
  std::optional<std::string> base_url_;
  bool client_tried_ = false;
  bool switched_off_ = false;
  std::string reason_;
};

// Whether AI has been switched off for this process, and why.
std::optional<std::string> ai_switched_off_reason();

}  // namespace velto
