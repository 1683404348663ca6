/*
 * Checks GET requests of the HTTPS session against a local TLS server: streaming, size limits,
 * redirects and errors raised by the receiver. The fixture's server chooses its answer by path,
 * and one session is shared by all requests of a test. Several cases therefore end with an
 * ordinary request, which shows that a failed transfer leaves the session usable.
 */
#include "infrastructure/http/https_session.h"

#include <gtest/gtest.h>

#include "support/local_tls.h"
#include "support/local_https_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::http {
namespace {

using namespace std::chrono_literals;

// Members are built in order: the server before its address and CA file, and the trust variable
// before the session. The handler reads big and base through this, so no request may arrive until
// the fixture is complete.
class HttpsSessionGet : public ::testing::Test {
 protected:
  void SetUp() override { VELTO_SKIP_WITHOUT_LOCAL_TLS(); }
  test::TempDir folder;
  std::string big = std::string(300 * 1024, 'x');
  test::LocalHttpsServer server{folder.path(), [this](const test::HttpExchange& exchange) {
                                  const std::string& path = exchange.path;
                                  if (path == "/big") return test::HttpReply{200, big, "application/octet-stream"};
                                  if (path == "/missing") return test::HttpReply{404, "<html>нет</html>", "text/html"};
                                  if (path.rfind("/hop", 0) == 0) {
                                    // Dropping the four characters of "/hop" leaves the counter.
                                    // Each answer points to the next lower number and "/hop0" to
                                    // "/big", so "/hopN" takes N + 1 redirects.
                                    const int n = std::stoi(path.substr(4));
                                    test::HttpReply reply{302, "", "text/plain"};
                                    reply.headers["Location"] =
                                        n == 0 ? base + "/big" : base + "/hop" + std::to_string(n - 1);
                                    return reply;
                                  }
                                  if (path == "/plain") {
                                    test::HttpReply reply{302, "", "text/plain"};
                                    reply.headers["Location"] = "http://127.0.0.1:1/big";
                                    return reply;
                                  }
                                  test::HttpReply reply{200, "ok", "text/plain"};
                                  reply.headers["Last-Modified"] = "Wed, 16 Dec 2026 06:00:00 GMT";
                                  return reply;
                                }};
  std::string base = server.base_url();
  test::ScopedEnv trust{CA_BUNDLE_ENV, server.ca_file().string()};
  HttpsSession session;
};

TEST_F(HttpsSessionGet, StreamsInPiecesAndGivesHeaders) {
  std::string body;
  std::size_t largest = 0;
  const auto result = session.get_streamed(base + "/big", [&](std::string_view piece) {
    largest = std::max(largest, piece.size());
    body.append(piece);
  }, 60s);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(body, big);
  // The 307200-byte body must arrive whole and in order, yet no single piece may exceed the
  // session's piece size.
  EXPECT_LE(largest, HttpsSession::kPieceBytes);
  EXPECT_EQ(result.headers.at("content-type"), "application/octet-stream");

  const auto small = session.get(base + "/x", 60s);
  EXPECT_EQ(small.body, "ok");
  // The limit of 1000 bytes is far below the size of the body, so get throws instead of returning
  // a truncated one.
  EXPECT_THROW(session.get(base + "/big", 60s, 1000), HttpResponseTooLargeError);
}

TEST_F(HttpsSessionGet, ErrorPagesAreNotDelivered) {
  std::string body;
  const auto result = session.get_streamed(base + "/missing", [&](std::string_view piece) { body.append(piece); }, 60s);
  // An error status is a normal result, not an exception; the sink simply receives nothing.
  EXPECT_EQ(result.status, 404);
  EXPECT_TRUE(body.empty());
}

TEST_F(HttpsSessionGet, RedirectsOnlyToHttpsAndAtMostFive) {
  // 4, 3, 2, 1, 0 and then "/big" makes exactly five redirects. Starting from "/hop5" needs a
  // sixth and is refused.
  EXPECT_EQ(session.get(base + "/hop4", 60s).body, big);
  EXPECT_THROW(session.get(base + "/hop5", 60s), HttpTransportError);
  EXPECT_THROW(session.get(base + "/plain", 60s), HttpTransportError);
  EXPECT_THROW(session.get("http://127.0.0.1:1/big", 60s), HttpTransportError);
  EXPECT_EQ(session.get(base + "/x", 60s).body, "ok") << "the session still works";
}

TEST_F(HttpsSessionGet, SinkErrorBreaksTheTransferOff) {
  // The exception thrown by the sink has to pass through the transfer and reach the caller.
  EXPECT_THROW(session.get_streamed(base + "/big", [](std::string_view) { throw std::runtime_error("disk full"); }, 60s),
               std::runtime_error);
  EXPECT_EQ(session.get(base + "/x", 60s).body, "ok");
}

}  // namespace
}  // namespace velto::http
