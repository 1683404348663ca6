#include "infrastructure/http/https_get.h"

#include <algorithm>
#include <tuple>
#include <exception>
#include <memory>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "infrastructure/http/curl_common.h"

namespace velto::http {
namespace {

struct CurlHandle {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
  CurlHandle() {
    ensure_curl_initialised();
    curl = curl_easy_init();
    if (curl == nullptr) throw HttpTransportError("curl_easy_init failed");
  }
  ~CurlHandle() {
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
  }
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;
};

void check_https(const std::string& address) {
  if (!is_https_address(address)) throw HttpTransportError("Разрешены только адреса https://: " + address);
}

// State of one streamed transfer, shared with curl's callbacks.
struct Stream {
  const StreamedGet& request;
  CURL* curl;
  std::map<std::string, std::string> headers;
  bool started = false;
  bool stopped = false;
  std::exception_ptr failure;  // an exception of a callback, raised again after curl returns

  bool start() {
    if (started) return true;
    started = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return !request.on_response || request.on_response(status, headers);
  }
};

std::size_t take_header(char* data, std::size_t size, std::size_t count, void* target) {
  auto& stream = *static_cast<Stream*>(target);
  const std::string_view line(data, size * count);
  // A new status line (after an interim response) starts a new header set.
  if (line.starts_with("HTTP/")) stream.headers.clear();
  if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    stream.headers[text::ascii_lower(text::strip(line.substr(0, colon)))] =
        std::string(text::strip(line.substr(colon + 1)));
  }
  return size * count;
}

std::size_t take_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& stream = *static_cast<Stream*>(target);
  const std::size_t bytes = size * count;
  try {
    if (!stream.start()) {
      stream.stopped = true;
      return 0;
    }
    const std::size_t step = std::max<std::size_t>(1, stream.request.piece_bytes);
    for (std::size_t offset = 0; offset < bytes; offset += step) {
      if (!stream.request.on_body(std::string_view(data + offset, std::min(step, bytes - offset)))) {
        stream.stopped = true;
        return 0;
      }
    }
  } catch (...) {
    stream.failure = std::current_exception();
    return 0;
  }
  return bytes;
}

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& [body, limit, overflowed] = *static_cast<std::tuple<std::string&, std::size_t, bool>*>(target);
  const std::size_t bytes = size * count;
  if (bytes > limit - body.size()) {
    overflowed = true;
    return 0;
  }
  body.append(data, bytes);
  return bytes;
}

}  // namespace

HttpResponse get(const std::string& address, std::chrono::milliseconds timeout, std::size_t max_response_bytes) {
  check_https(address);
  CurlHandle handle;
  HttpResponse response;
  std::tuple<std::string&, std::size_t, bool> sink{response.body, max_response_bytes, false};
  char error_text[CURL_ERROR_SIZE] = {};
  set_secure_options(handle.curl, address);
  curl_easy_setopt(handle.curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle.curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(handle.curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(handle.curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(handle.curl, CURLOPT_ERRORBUFFER, error_text);
  const CURLcode code = curl_easy_perform(handle.curl);
  if (std::get<2>(sink)) {
    throw HttpResponseTooLargeError("Ответ сервера длиннее " + std::to_string(max_response_bytes) + " байт");
  }
  if (code != CURLE_OK) throw_transfer_error(code, error_text);
  curl_easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

StreamEnd get_streamed(const StreamedGet& request) {
  check_https(request.address);
  CurlHandle handle;
  for (const auto& line : request.headers) handle.headers = curl_slist_append(handle.headers, line.c_str());
  Stream stream{request, handle.curl, {}};
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* curl = handle.curl;
  set_secure_options(curl, request.address);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  // Less than one byte a second for the stall time ends the transfer.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                   std::max(1L, static_cast<long>((request.stall_timeout.count() + 999) / 1000)));
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(std::max<std::size_t>(1024, request.piece_bytes)));
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, take_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &stream);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &stream);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  const CURLcode code = curl_easy_perform(curl);
  if (stream.failure) std::rethrow_exception(stream.failure);
  if (stream.stopped) return StreamEnd::stopped;
  if (code == CURLE_PARTIAL_FILE) return StreamEnd::cut;
  if (code != CURLE_OK) throw_transfer_error(code, error_text);
  // A response without a body still reports its status.
  if (!stream.start()) return StreamEnd::stopped;
  return StreamEnd::complete;
}

}  // namespace velto::http
