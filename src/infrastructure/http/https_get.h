#pragma once
// GET requests over HTTPS with the same rules as HttpsSession: https only, certificate and host name
// verified (VELTO_HTTP_CA_BUNDLE replaces the CA store), no redirects. Transport failures raise the
// errors of https_session.h; any status the server sends is answered, never raised.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/http/https_session.h"

namespace velto::http {

// The whole response of a GET, its body at most `max_response_bytes` long.
HttpResponse get(const std::string& address, std::chrono::milliseconds timeout,
                 std::size_t max_response_bytes = HttpsSession::kNoResponseLimit);

struct StreamedGet {
  std::string address;
  std::vector<std::string> headers;  // "Name: value"
  std::chrono::milliseconds connect_timeout{30'000};
  // The transfer fails when no byte arrives for this long.
  std::chrono::milliseconds stall_timeout{300'000};
  // Called once before the first piece of the body with the status and the headers (names in lower
  // case); false breaks the transfer off.
  std::function<bool(long status, const std::map<std::string, std::string>& headers)> on_response;
  // Each piece of the body, at most `piece_bytes` long; false breaks the transfer off.
  std::function<bool(std::string_view piece)> on_body;
  std::size_t piece_bytes = 8192;
};

enum class StreamEnd {
  complete,  // the server sent everything it announced
  cut,       // the connection closed before the announced length
  stopped,   // a callback broke the transfer off
};

StreamEnd get_streamed(const StreamedGet& request);

}  // namespace velto::http
