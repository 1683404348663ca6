/*
 * Runs single GET requests, each on a curl handle of its own that is freed when the call ends. get
 * collects the whole body up to a limit, while get_streamed hands the response to the caller's
 * callbacks as it arrives. In the streamed form a Stream object carries the headers, the stop flag
 * and any callback exception from curl's callbacks back to the calling function, which turns them
 * into a StreamEnd or an exception.
 */
#include "infrastructure/http/https_get.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "infrastructure/http/curl_common.h"

namespace velto::http {
namespace {

// State of one streamed transfer, shared with curl's callbacks.
struct Stream {
  const StreamedGet& request;
  CURL* curl;
  std::map<std::string, std::string> headers;
  bool started = false;
  bool stopped = false;
  std::exception_ptr failure;  // an exception of a callback, raised again after curl returns

  // Reports the status and headers once. `started` is set before the callback runs, so a later
  // call returns true without asking again. An empty on_response counts as consent.
  bool start() {
    if (started) return true;
    started = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return !request.on_response || request.on_response(status, headers);
  }
};

std::size_t take_header(char* data, std::size_t size, std::size_t count, void* target) {
  add_header_line(static_cast<Stream*>(target)->headers, std::string_view(data, size * count));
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
    // Pieces are cut here because curl's buffer size is only a request and is never set below
    // 1024. With a step of 8192, 20000 bytes go out as 8192, 8192 and 3616; a piece size of 0 is
    // raised to 1 so that the loop advances.
    const std::size_t step = std::max<std::size_t>(1, stream.request.piece_bytes);
    for (std::size_t offset = 0; offset < bytes; offset += step) {
      if (!stream.request.on_body(std::string_view(data + offset, std::min(step, bytes - offset)))) {
        stream.stopped = true;
        return 0;
      }
    }
  } catch (...) {
    // An exception must not unwind through curl's C code, so it is kept here and the transfer is
    // broken off by the zero return.
    stream.failure = std::current_exception();
    return 0;
  }
  return bytes;
}

}  // namespace

HttpResponse get(const std::string& address, std::chrono::milliseconds timeout, std::size_t max_response_bytes) {
  require_https(address);
  CurlEasy handle;
  HttpResponse response;
  BodySink sink{response.body, max_response_bytes};
  char error_text[CURL_ERROR_SIZE] = {};
  set_secure_options(handle.curl, address);
  curl_easy_setopt(handle.curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle.curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(handle.curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(handle.curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(handle.curl, CURLOPT_ERRORBUFFER, error_text);
  const CURLcode code = curl_easy_perform(handle.curl);
  // Breaking off in append_body also makes curl report a write error, so the overflow is tested
  // before the code to give the precise error.
  if (sink.overflowed) {
    throw HttpResponseTooLargeError("Ответ сервера длиннее " + std::to_string(max_response_bytes) + " байт");
  }
  if (code != CURLE_OK) throw_transfer_error(code, error_text);
  curl_easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

StreamEnd get_streamed(const StreamedGet& request) {
  require_https(request.address);
  CurlEasy handle(request.headers);
  Stream stream{request, handle.curl, {}};
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* curl = handle.curl;
  set_secure_options(curl, request.address);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  // Less than one byte a second for the stall time ends the transfer.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // curl counts whole seconds here, so the time is rounded up: 1500 ms becomes (1500 + 999) / 1000
  // = 2 s. Zero is raised to 1, since 0 would switch the check off.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                   std::max(1L, static_cast<long>((request.stall_timeout.count() + 999) / 1000)));
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(std::max<std::size_t>(1024, request.piece_bytes)));
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, take_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &stream);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &stream);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  const CURLcode code = curl_easy_perform(curl);
  // A callback that threw or refused leaves curl with a write error too, so both are examined
  // before the code. A body shorter than announced is an answer of its own, not an exception.
  if (stream.failure) std::rethrow_exception(stream.failure);
  if (stream.stopped) return StreamEnd::stopped;
  if (code == CURLE_PARTIAL_FILE) return StreamEnd::cut;
  if (code != CURLE_OK) throw_transfer_error(code, error_text);
  // A response without a body still reports its status.
  if (!stream.start()) return StreamEnd::stopped;
  return StreamEnd::complete;
}

}  // namespace velto::http
