#pragma once
// A local network-data service for tests: an HTTPS server on 127.0.0.1 whose answers are set per
// request target, a temporary data folder, and a client pointed at both.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "domain/grid/network_data/network_data_client.h"
#include "infrastructure/http/https_session.h"
#include "support/local_https_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::grid::test_support {

class NetworkDataTest : public ::testing::Test {
 protected:
  velto::test::TempDir server_folder{"velto-nd-ca"};
  velto::test::TempDir data{"velto-nd-data"};
  std::mutex mutex;
  // Request target (path with query, escapes kept) → answer; anything else is a 404.
  std::map<std::string, velto::test::HttpReply> replies;
  velto::test::LocalHttpsServer server{server_folder.path(), [this](const velto::test::HttpExchange& exchange) {
                                         const std::lock_guard lock(mutex);
                                         const auto it = replies.find(exchange.target);
                                         if (it == replies.end()) return velto::test::HttpReply{404, "нет", "text/html"};
                                         return it->second;
                                       }};
  velto::test::ScopedEnv trust{http::CA_BUNDLE_ENV, server.ca_file().string()};
  std::string base = server.base_url();

  std::unique_ptr<NetworkDataClient> make_client(std::string design_base = "") {
    if (design_base.empty()) design_base = base + "/design/";
    return std::make_unique<NetworkDataClient>(
        NetworkDataSettings{base + "/nd/", base + "/cim/export.csv", design_base, data.path()});
  }
  void serve(const std::string& target, std::string body, int status = 200,
             std::string content_type = "application/octet-stream") {
    const std::lock_guard lock(mutex);
    replies[target] = velto::test::HttpReply{status, std::move(body), std::move(content_type)};
  }
  std::size_t requests() const { return server.received().size(); }
  bool requested(const std::string& target) const {
    for (const auto& exchange : server.received()) {
      if (exchange.target == target) return true;
    }
    return false;
  }
};

// Sets a file's modification time.
inline void set_mtime(const std::filesystem::path& path, std::chrono::system_clock::time_point moment) {
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(moment));
}

}  // namespace velto::grid::test_support
