#include "infrastructure/http/https_session.h"

#include <curl/curl.h>

#include "core/text/case.h"
#include "infrastructure/http/curl_common.h"

namespace velto::http {
namespace {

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
  set_secure_options(curl, address);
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
  if (code != CURLE_OK) throw_transfer_error(code, error_text);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace velto::http
