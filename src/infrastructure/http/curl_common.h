#pragma once
// What every request of this folder shares: curl set up once, the options that keep a transfer on
// verified HTTPS, and the mapping of curl failures to the program's error kinds. Only for the .cpp
// files of this folder.

#include <curl/curl.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velto::http {

void ensure_curl_initialised();

// An easy handle with the request headers it sends ("Name: value"), freed together.
struct CurlEasy {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;

  explicit CurlEasy(const std::vector<std::string>& header_lines = {});
  ~CurlEasy();
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;
};

// HttpTransportError, before anything is sent, for an address that is not https.
void require_https(const std::string& address);

// The body received so far and how long it may grow; `append_body` is its curl write callback.
struct BodySink {
  std::string& body;
  std::size_t limit;
  bool overflowed = false;
};
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target);

// One received header line into `headers`, the name in lower case, both parts trimmed; a status line
// (after an interim response or a redirect) starts the set anew.
void add_header_line(std::map<std::string, std::string>& headers, std::string_view line);

// https only, peer and host verified, the CA bundle of VELTO_HTTP_CA_BUNDLE, no redirects, no signals.
void set_secure_options(CURL* curl, const std::string& address);
[[noreturn]] void throw_transfer_error(CURLcode code, const char* error_text);

}  // namespace velto::http
