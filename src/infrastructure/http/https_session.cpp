/*
 * Sends requests over one curl handle that is kept between calls, so that its connections can be
 * reused. The first request creates the handle; each one resets its options, applies the shared
 * HTTPS rules and then its own. post collects the answer into a string, get_streamed passes the
 * body on piece by piece, and get is built on get_streamed with a size limit. A transfer broken
 * off by the receiving side discards the handle, and the next request makes a new one. Nothing is
 * locked, so a session serves one thread at a time.
 */
#include "infrastructure/http/https_session.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>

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

// Refuses a piece that does not fit as a whole, so the body holds only complete pieces and stays
// within the limit. Comparing with the room left avoids the overflow that a sum with a very large
// limit could cause.
std::size_t append_session_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<BodySink*>(target);
  const std::size_t bytes = size * count;
  if (bytes > sink.limit - sink.body.size()) {
    sink.overflowed = true;
    return 0;  // curl breaks the transfer off
  }
  sink.body.append(data, bytes);
  return bytes;
}

// What a streamed GET passes to curl's callbacks.
struct StreamState {
  CURL* curl;
  // Only a reference: the caller's sink has to outlive the transfer, which it does because
  // get_streamed blocks until curl is done.
  const BodyPieceSink& sink;
  HttpStreamResult result;
  std::exception_ptr failure;
};

std::size_t stream_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& state = *static_cast<StreamState*>(target);
  const std::size_t bytes = size * count;
  long status = 0;
  // The status line has been read before any body byte arrives, so the code is already known here.
  // Returning the full count for an error page lets the transfer end normally, and the caller sees
  // the status with nothing delivered.
  curl_easy_getinfo(state.curl, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) return bytes;  // an error page is read past, never delivered
  try {
    state.sink(std::string_view(data, bytes));
  } catch (...) {
    // The exception waits here until curl has returned, as it may not pass through C frames; the
    // zero return makes curl stop.
    state.failure = std::current_exception();
    return 0;
  }
  return bytes;
}

std::size_t stream_header(char* data, std::size_t size, std::size_t count, void* target) {
  auto& state = *static_cast<StreamState*>(target);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.substr(0, 5) == "HTTP/") {
    state.result.headers.clear();  // a new response (after a redirect) starts
    return bytes;
  }
  const auto colon = line.find(':');
  // The blank line that ends the headers has no colon and is passed over. It must still be
  // reported as consumed, or curl would break off the transfer.
  if (colon == std::string_view::npos) return bytes;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
  state.result.headers[text::ascii_lower(line.substr(0, colon))] = std::string(value);
  return bytes;
}

}  // namespace

// Owns the curl handle together with the header list it points to. If curl_easy_init fails, the
// constructor throws before the list exists, so nothing is left to free.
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

// Defined here because destroying the handle needs the complete Handle type, which the header does
// not have.
HttpsSession::~HttpsSession() = default;

// Ends the kept connections. The session stays usable: the next request builds a new handle from
// the stored headers.
void HttpsSession::close() { handle_.reset(); }

HttpResponse HttpsSession::post(const std::string& address, std::string_view body, std::chrono::milliseconds timeout,
                                std::size_t max_response_bytes) {
  if (!is_https_address(address)) throw HttpTransportError("Разрешены только адреса https://: " + address);
  if (!handle_) handle_ = std::make_unique<Handle>(headers_);
  CURL* curl = handle_->curl;

  HttpResponse response;
  BodySink sink{response.body, max_response_bytes};
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_reset(curl);  // the connections stay; options of an earlier GET go
  set_secure_options(curl, address);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle_->headers);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // curl keeps this pointer without copying, so the body must stay valid until the transfer ends.
  // A string_view need not end in a zero byte and may contain some, which is why the size is set
  // explicitly.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_session_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);

  const CURLcode code = curl_easy_perform(curl);
  // The buffer is local to this call while the handle lives on, so curl must not keep pointing to
  // it.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (sink.overflowed) {
    handle_.reset();  // the rest of the response is still on the connection
    throw HttpResponseTooLargeError("Ответ сервера длиннее " + std::to_string(max_response_bytes) + " байт");
  }
  if (code != CURLE_OK) throw_transfer_error(code, error_text);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

HttpStreamResult HttpsSession::get_streamed(const std::string& address, const BodyPieceSink& sink,
                                            std::chrono::milliseconds timeout) {
  if (!is_https_address(address)) throw HttpTransportError("Разрешены только адреса https://: " + address);
  if (!handle_) handle_ = std::make_unique<Handle>(headers_);
  CURL* curl = handle_->curl;
  // The handle keeps its connections; only the options of the previous request are cleared.
  curl_easy_reset(curl);

  StreamState state{curl, sink, {}, nullptr};
  char error_text[CURL_ERROR_SIZE] = {};
  // Whole seconds, rounded down but at least 1: 2500 ms gives 2, and 400 ms gives 1 instead of 0,
  // which would turn the stall check off.
  const long seconds = std::max(1L, static_cast<long>(timeout.count() / 1000));
  set_secure_options(curl, address);
  // Redirects are followed, each again to an https address only.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // Overrides the setting of set_secure_options, so this must come after it. A sixth redirect
  // fails the transfer with a general transport error.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
  // A stall: less than one byte a second for the whole time-out.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kPieceBytes));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle_->headers);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, stream_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, stream_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  // Tested before the curl code, which would show only a write error where the sink's own
  // exception tells the cause.
  if (state.failure) {
    handle_.reset();  // the rest of the body is still on the connection
    std::rethrow_exception(state.failure);
  }
  if (code != CURLE_OK) throw_transfer_error(code, error_text);
  // After redirects this is the status of the last response, matching the headers, which were
  // cleared at each new status line.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &state.result.status);
  return state.result;
}

HttpResponse HttpsSession::get(const std::string& address, std::chrono::milliseconds timeout,
                               std::size_t max_response_bytes) {
  HttpResponse response;
  const auto result = get_streamed(
      address,
      [&](std::string_view piece) {
        // Throwing is how the limit stops the transfer: stream_body stores the exception, and
        // get_streamed drops the handle and raises it again here. For a status outside 200 to 299
        // this is never called, so the caller gets the status with an empty body.
        if (piece.size() > max_response_bytes - response.body.size()) {
          throw HttpResponseTooLargeError("Ответ сервера длиннее " + std::to_string(max_response_bytes) + " байт");
        }
        response.body.append(piece);
      },
      timeout);
  response.status = result.status;
  return response;
}

}  // namespace velto::http
