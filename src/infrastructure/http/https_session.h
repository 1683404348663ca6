#pragma once
// One HTTPS connection kept open between requests. Only https addresses are accepted, the server's
// certificate and host name are always verified against the system's CA store. POSTs follow no
// redirect; GETs follow at most 5, each to an https address only. The CA store can be replaced
// through the environment variable VELTO_HTTP_CA_BUNDLE (a PEM
// file), which the tests use to trust the certificate of their local server.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"

namespace velto::http {

// The request did not finish within its time-out.
VELTO_DECLARE_ERROR(HttpTimeoutError, TimeoutError);
// No connection could be made (refused, unknown host, failed TLS handshake or certificate check).
VELTO_DECLARE_ERROR(HttpConnectionError, OSError);
// Any other transport failure.
VELTO_DECLARE_ERROR(HttpTransportError, RuntimeError);
// The response body grew past the limit the caller set; the transfer was broken off.
VELTO_DECLARE_ERROR(HttpResponseTooLargeError, HttpTransportError);

inline constexpr const char* CA_BUNDLE_ENV = "VELTO_HTTP_CA_BUNDLE";

struct HttpResponse {
  long status = 0;
  std::string body;
};

// Status and headers of a streamed GET; header names in lower case, the last response's only.
struct HttpStreamResult {
  long status = 0;
  std::map<std::string, std::string> headers;
};

// Receives the body of a successful (2xx) answer piece by piece.
using BodyPieceSink = std::function<void(std::string_view piece)>;

// Whether the address starts with "https://" (in any letter case).
bool is_https_address(std::string_view address);

class HttpsSession {
 public:
  // Every request carries `headers` ("Name: value").
  explicit HttpsSession(std::vector<std::string> headers = {});
  ~HttpsSession();
  HttpsSession(const HttpsSession&) = delete;
  HttpsSession& operator=(const HttpsSession&) = delete;

  // POSTs `body`; answers whatever status the server sent. Transport failures raise the errors above;
  // an address that is not https raises HttpTransportError without sending anything; a response body
  // longer than `max_response_bytes` raises HttpResponseTooLargeError.
  HttpResponse post(const std::string& address, std::string_view body, std::chrono::milliseconds timeout,
                    std::size_t max_response_bytes = kNoResponseLimit);

  // GETs the address. The body of a 2xx answer goes to `sink` in pieces of at most kPieceBytes and is
  // never held whole; other answers are read past and only their status is given. `timeout` bounds
  // connecting and every wait for data, not the whole transfer. An error the sink raises breaks the
  // transfer off and passes on; transport failures raise the errors above.
  HttpStreamResult get_streamed(const std::string& address, const BodyPieceSink& sink, std::chrono::milliseconds timeout);
  // The same with the body collected (up to `max_response_bytes`), for small answers.
  HttpResponse get(const std::string& address, std::chrono::milliseconds timeout,
                   std::size_t max_response_bytes = kNoResponseLimit);

  static constexpr std::size_t kPieceBytes = 64 * 1024;
  static constexpr std::size_t kNoResponseLimit = static_cast<std::size_t>(-1);

  // Releases the connection; a later request opens a new one.
  void close();

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::vector<std::string> headers_;
};

}  // namespace velto::http
