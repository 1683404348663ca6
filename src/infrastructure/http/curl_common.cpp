/*
 * Holds the steps shared by the requests of this folder. A request checks its address, takes a
 * curl handle, applies set_secure_options and adds its own options; the callbacks then collect
 * headers and body while curl runs. A failed transfer ends in throw_transfer_error, which picks
 * the exception type from the curl code.
 */
#include "infrastructure/http/curl_common.h"

#include <cstdlib>
#include <mutex>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "infrastructure/http/https_session.h"

namespace velto::http {
namespace {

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

void ensure_curl_initialised() {
  static std::once_flag once;
  // Global set-up is not guaranteed to be thread-safe in every libcurl build, so concurrent first
  // requests must pass through one call.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy::CurlEasy(const std::vector<std::string>& header_lines) {
  ensure_curl_initialised();
  curl = curl_easy_init();
  if (curl == nullptr) throw HttpTransportError("curl_easy_init failed");
  for (const auto& line : header_lines) headers = curl_slist_append(headers, line.c_str());
}

CurlEasy::~CurlEasy() {
  // curl does not copy the header list, so the handle goes before the list it points to.
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
}

void require_https(const std::string& address) {
  if (!is_https_address(address)) throw HttpTransportError("Разрешены только адреса https://: " + address);
}

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<BodySink*>(target);
  const std::size_t bytes = size * count;
  // The subtraction cannot wrap because the body never grows past the limit, whereas adding
  // `bytes` to the size could overflow for a huge limit. With a limit of 100 and 90 bytes held, 10
  // more fit and 11 are refused whole.
  if (bytes > sink.limit - sink.body.size()) {
    sink.overflowed = true;
    return 0;  // curl breaks the transfer off
  }
  sink.body.append(data, bytes);
  return bytes;
}

void add_header_line(std::map<std::string, std::string>& headers, std::string_view line) {
  // "HTTP/1.1 200 OK" has no colon, so it only clears the map. "Content-Type: text/html" becomes
  // "content-type" with "text/html"; a repeated name keeps its last value.
  if (line.starts_with("HTTP/")) headers.clear();
  if (const auto colon = line.find(':'); colon != std::string_view::npos)
    headers[text::ascii_lower(text::strip(line.substr(0, colon)))] = std::string(text::strip(line.substr(colon + 1)));
}

void set_secure_options(CURL* curl, const std::string& address) {
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate match the host name; the peer check alone would accept a valid
  // certificate of another host.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* ca_bundle = std::getenv(CA_BUNDLE_ENV); ca_bundle != nullptr && *ca_bundle != '\0') {
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca_bundle);
  }
  // Signals are not safe in a threaded program; curl then needs a threaded resolver for time-outs.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

void throw_transfer_error(CURLcode code, const char* error_text) {
  std::string message = curl_easy_strerror(code);
  if (error_text != nullptr && error_text[0] != '\0') message += std::string(": ") + error_text;
  // A time-out is singled out first; codes outside the connection list fall through to the general
  // transport error.
  if (code == CURLE_OPERATION_TIMEDOUT) throw HttpTimeoutError(message);
  if (is_connection_failure(code)) throw HttpConnectionError(message);
  throw HttpTransportError(message);
}

}  // namespace velto::http
