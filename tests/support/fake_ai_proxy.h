/*
 * Starts the test server with a handler that forwards each request to one replaceable reply
 * function, so a test sets the answer, lets the client call, then reads back what arrived. The
 * mutex covers both swapping the reply and running it. The server is declared after everything its
 * handler uses, and is therefore stopped before any of that is destroyed.
 */
#pragma once
// A local HTTPS server that plays the AI proxy service, trusted through the HTTP layer's CA setting.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "infrastructure/http/https_session.h"
#include "support/local_https_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::test {

class FakeAIProxy {
 public:
  FakeAIProxy()
      : server_(folder_.path(),
                [this](const HttpExchange& exchange) {
                  std::lock_guard lock(mutex_);
                  return reply_(exchange);
                }),
        trust_(http::CA_BUNDLE_ENV, server_.ca_file().string()) {}

  // A reply must not call answer() itself: the handler runs it with the same non-recursive mutex
  // held.
  void answer(std::function<HttpReply(const HttpExchange&)> reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }
  void answer(int status, std::string body) {
    answer([status, body](const HttpExchange&) { return HttpReply{status, body}; });
  }
  // A successful model answer with this content.
  void answer_content(const std::string& content) {
    answer(200, nlohmann::json{{"success", true}, {"content", content}, {"model", "m1"}, {"tokens_in", 3},
                               {"tokens_out", 4}}
                    .dump());
  }

  std::string base_url() const { return server_.base_url(); }
  std::size_t requests() const { return server_.received().size(); }
  // Needs at least one received request. Returned by value because received() gives a temporary
  // copy.
  HttpExchange last() const { return server_.received().back(); }
  const TempDir& folder() const { return folder_; }

 private:
  TempDir folder_{"velto-ai-proxy"};
  std::mutex mutex_;
  std::function<HttpReply(const HttpExchange&)> reply_ = [](const HttpExchange&) {
    return HttpReply{200, R"({"success": true, "content": "[]"})"};
  };
  LocalHttpsServer server_;
  ScopedEnv trust_;
};

}  // namespace velto::test
