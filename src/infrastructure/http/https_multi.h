#pragma once
// Many GETs at once on one set of reused connections (libcurl multi), with the same rules as the
// other requests of this folder: https only, certificate and host name verified (VELTO_HTTP_CA_BUNDLE
// replaces the CA store), no redirects. One thread drives it: run() turns the transfers and the
// timers, and the callbacks it calls may add more of both.

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velto::http {

struct MultiLimits {
  long max_total_connections = 24;
  long max_host_connections = 4;
  std::chrono::milliseconds timeout{10'000};          // the whole transfer
  std::chrono::milliseconds connect_timeout{5'000};
  std::chrono::seconds dns_cache{300};
  std::chrono::seconds idle_connection{30};
  std::size_t max_body_bytes = 16 * 1024 * 1024;
};

struct MultiResult {
  long status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  // The transport failure (the error kinds of https_session.h), or none when an answer came.
  std::exception_ptr failure;
  bool timed_out = false;
};

class HttpsMulti {
 public:
  // Every request carries `headers` ("Name: value"); "Accept-Encoding" is offered and decoded by curl.
  HttpsMulti(MultiLimits limits, std::vector<std::string> headers, std::string accept_encoding = "gzip, deflate");
  ~HttpsMulti();
  HttpsMulti(const HttpsMulti&) = delete;
  HttpsMulti& operator=(const HttpsMulti&) = delete;

  using Done = std::function<void(MultiResult)>;
  // Starts a GET; an address that is not https ends at once with a transport failure.
  void get(const std::string& address, Done done);
  // Calls `action` from run() once `delay` has passed.
  void after(std::chrono::milliseconds delay, std::function<void()> action);
  // Until no transfer and no timer is left.
  void run();

  // One GET run to its end.
  static MultiResult get_one(const std::string& address, const std::vector<std::string>& headers,
                             std::chrono::milliseconds timeout);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velto::http
