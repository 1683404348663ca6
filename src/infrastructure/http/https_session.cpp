#include "infrastructure/http/https_session.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include "core/text/case.h"

namespace velto::http {
namespace {

void ensure_curl_initialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body received so far and how long it may grow.
struct BodySink {
  std::string& body;
  std::size_t limit;
  bool overflowed = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<BodySink*>(target);
  const std::size_t bytes = size * count;
  if (bytes > sink.limit - sink.body.size()) {
    sink.overflowed = true;
    return 0;  // curl breaks the transfer off
  }
  sink.body.append(data, bytes);
  return bytes;
}

bool is_connection_failure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return true;
    default:
      return false;
  }
}

}  // namespace

struct HttpsSession::Handle {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;

  explicit Handle(const std::vector<std::string>& header_lines) {
    ensure_curl_initialised();
    curl = curl_easy_init();
    if (curl == nullptr) throw HttpTransportError("curl_easy_init failed");
    for (const auto& line : header_lines) headers = curl_slist_append(headers, line.c_str());
  }
  ~Handle() {
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

bool is_https_address(std::string_view address) {
  return text::to_lower(address.substr(0, 8)) == "https://";
}

HttpsSession::HttpsSession(std::vector<std::string> headers) : headers_(std::move(headers)) {}

HttpsSession::~HttpsSession() = default;

void HttpsSession::close() { handle_.reset(); }

HttpResponse HttpsSession::post(const std::string& address, std::string_view body, std::chrono::milliseconds timeout,
                                std::size_t max_response_bytes) {
  if (!is_https_address(address)) throw HttpTransportError("Разрешены только адреса https://: " + address);
  if (!handle_) handle_ = std::make_unique<Handle>(headers_);
  CURL* curl = handle_->curl;

  HttpResponse response;
  BodySink sink{response.body, max_response_bytes};
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* ca_bundle = std::getenv(CA_BUNDLE_ENV); ca_bundle != nullptr && *ca_bundle != '\0') {
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca_bundle);
  }
  // Signals are not safe in a threaded program; curl then needs a threaded resolver for time-outs.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle_->headers);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (sink.overflowed) {
    handle_.reset();  // the rest of the response is still on the connection
    throw HttpResponseTooLargeError("Ответ сервера длиннее " + std::to_string(max_response_bytes) + " байт");
  }
  if (code != CURLE_OK) {
    std::string message = curl_easy_strerror(code);
    if (error_text[0] != '\0') message += std::string(": ") + error_text;
    if (code == CURLE_OPERATION_TIMEDOUT) throw HttpTimeoutError(message);
    if (is_connection_failure(code)) throw HttpConnectionError(message);
    throw HttpTransportError(message);
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace velto::http
