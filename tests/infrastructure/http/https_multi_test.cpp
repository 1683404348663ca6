/*
 * Runs the concurrent HTTPS client against a local TLS server and checks both the answers and the
 * way failures are reported. The fixture starts the server and points the CA bundle variable at
 * its certificate, so requests are verified against it. Requests are queued with callbacks and
 * finish inside run, while get_one handles a single request and returns its result directly.
 * Failures come back as an exception pointer in the result and are rethrown here to check their
 * type.
 */
#include "infrastructure/http/https_multi.h"

#include <gtest/gtest.h>

#include <atomic>

#include "infrastructure/http/https_session.h"
#include "support/local_tls.h"
#include "support/local_https_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::http {
namespace {

// Declaration order matters: the server needs the folder, and the variable needs the server's CA
// file. Destruction goes the other way round.
class HttpsMultiTest : public ::testing::Test {
 protected:
  void SetUp() override { VELTO_SKIP_WITHOUT_LOCAL_TLS(); }
  test::TempDir folder{"velto-multi"};
  std::atomic<int> slow_answers{0};
  test::LocalHttpsServer server{folder.path(), [this](const test::HttpExchange& e) {
                                  if (e.path == "/slow") {
                                    ++slow_answers;
                                    // The 1500 ms delay is far beyond the 300 ms limit used by the
                                    // time-out test.
                                    return test::HttpReply{200, "late", "text/plain", std::chrono::milliseconds(1500)};
                                  }
                                  return test::HttpReply{e.path == "/gone" ? 410 : 200, "тело " + e.path, "text/plain",
                                                         {}, {{"X-Blocked", "да"}}};
                                }};
  test::ScopedEnv trust{CA_BUNDLE_ENV, server.ca_file().string()};
};

TEST_F(HttpsMultiTest, AnswersStatusHeadersAndBodiesOfConcurrentRequests) {
  HttpsMulti multi(MultiLimits{}, {"User-Agent: test"});
  std::map<std::string, MultiResult> results;
  for (const char* path : {"/a", "/b", "/gone"}) {
    // The path is captured by value because the loop variable changes before the callback runs;
    // results is captured by reference and must outlive run.
    multi.get(server.base_url() + path, [&results, path](MultiResult r) { results[path] = std::move(r); });
  }
  // A request started from a timer joins the same run.
  multi.after(std::chrono::milliseconds(50), [&] {
    multi.get(server.base_url() + "/late", [&](MultiResult r) { results["/late"] = std::move(r); });
  });
  multi.run();
  // Three requests queued up front plus the one added by the timer: run returned only after the
  // late one had finished too.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results["/a"].status, 200);
  EXPECT_EQ(results["/a"].body, "тело /a");
  // The server sends "X-Blocked", but the result is looked up in lower case.
  EXPECT_EQ(results["/a"].headers.at("x-blocked"), "да");
  EXPECT_EQ(results["/gone"].status, 410);
  EXPECT_EQ(results["/late"].body, "тело /late");
  for (const auto& exchange : server.received()) EXPECT_EQ(exchange.headers.at("User-Agent"), "test");
}

TEST_F(HttpsMultiTest, RefusesPlainHttpAndReportsTimeOutsAndUntrustedServers) {
  MultiResult plain = HttpsMulti::get_one("http://127.0.0.1:" + std::to_string(server.port()) + "/a", {},
                                          std::chrono::milliseconds(2000));
  ASSERT_TRUE(plain.failure);
  EXPECT_THROW(std::rethrow_exception(plain.failure), HttpTransportError);
  // The refused address used the server's own port, so an empty list shows that no request was
  // received.
  EXPECT_TRUE(server.received().empty());

  const MultiResult late = HttpsMulti::get_one(server.base_url() + "/slow", {}, std::chrono::milliseconds(300));
  EXPECT_TRUE(late.timed_out);
  EXPECT_THROW(std::rethrow_exception(late.failure), HttpTimeoutError);

  // Hides the fixture's CA bundle for the rest of this test, leaving the server's certificate
  // without a trusted issuer.
  test::ScopedEnv no_trust(CA_BUNDLE_ENV, std::nullopt);
  const MultiResult untrusted = HttpsMulti::get_one(server.base_url() + "/a", {}, std::chrono::milliseconds(2000));
  ASSERT_TRUE(untrusted.failure);
  EXPECT_THROW(std::rethrow_exception(untrusted.failure), HttpConnectionError);
}

}  // namespace
}  // namespace velto::http
