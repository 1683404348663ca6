#pragma once
// An HTTPS server on 127.0.0.1 for tests of the program's HTTP clients. Its certificate is made at
// start, signed by a test CA made at the same time (nothing is stored in the repository); the CA
// certificate is written as a PEM file for the client under test to trust.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

struct HttpExchange {
  std::string method;
  std::string path;
  std::string body;
  std::map<std::string, std::string> headers;
  std::map<std::string, std::string> query;  // the parameters after "?"
  // The request target as sent, percent escapes kept.
  std::string target;
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  // The server waits this long before answering.
  std::chrono::milliseconds delay{0};
  // Extra response headers.
  std::map<std::string, std::string> headers;
  // The whole body's length is announced but the connection is dropped after this many bytes.
  std::optional<std::size_t> cut_after;
  // A Range header of the request is ignored: the whole body goes with the status above. Otherwise
  // the server answers a Range request with that part of the body (206).
  bool ignore_range = false;
};

class LocalHttpsServer {
 public:
  // `ca_folder` receives "test-ca.pem". The server certificate names `host` (an IP address or a DNS
  // name) as its subject alternative name.
  LocalHttpsServer(const std::filesystem::path& ca_folder, std::function<HttpReply(const HttpExchange&)> handler,
                   const std::string& host = "127.0.0.1");
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  int port() const;
  // "https://127.0.0.1:<port>"
  std::string base_url() const;
  const std::filesystem::path& ca_file() const;
  // The requests received so far, in order.
  std::vector<HttpExchange> received() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velto::test
