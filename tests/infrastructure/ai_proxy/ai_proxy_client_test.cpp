/*
 * Runs the AI proxy client against a local HTTPS server and checks both sides of each exchange:
 * the result the caller gets and the requests the server counted. A test sets the server's next
 * answer, sends a query through a client, then compares the error text, status code or content.
 * Refusals that must happen before sending are proved by a request count of zero. The expected
 * error texts are matched word for word, so rewording a message in the client means changing it
 * here too.
 */
#include "infrastructure/ai_proxy/client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/local_tls.h"
#include "support/log_capture.h"
#include "support/fake_ai_proxy.h"

namespace velto {
namespace {

using nlohmann::json;
using test::HttpReply;

// The spaces around both values are deliberate: the posted body is expected to hold client-7 and
// key-secret-42, which shows that the client trims them.
const AIProxyCredentials kCredentials{" client-7 ", " key-secret-42 "};

// Each test gets its own fixture object and so its own proxy, which is why request counts start
// from zero and a set answer never reaches another test.
class AIProxyClientTest : public ::testing::Test {
 protected:
  void SetUp() override { VELTO_SKIP_WITHOUT_LOCAL_TLS(); }
  // The added slash checks address clean-up: base_url() must come back without it and the request
  // path must hold no double slash.
  AIProxyClient client(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return AIProxyClient(proxy.base_url() + "/", kCredentials, timeout);
  }
  test::FakeAIProxy proxy;
};

TEST_F(AIProxyClientTest, PostsTaskPromptAndCredentialsAndReadsTheAnswer) {
  proxy.answer(200, R"({"success": true, "content": "[{\"a\": 1}]", "model": "gpt-x", "tokens_in": 12, "tokens_out": 5})");
  auto c = client();
  EXPECT_EQ(c.base_url(), proxy.base_url());
  const AIProxyResult result = c.query("cluster_line_name", "Линии:\n1 А – Б");
  ASSERT_TRUE(result.success) << result.error;
  EXPECT_EQ(result.content, R"([{"a": 1}])");
  EXPECT_EQ(result.model, "gpt-x");
  EXPECT_EQ(result.tokens_in, 12);
  EXPECT_EQ(result.tokens_out, 5);
  // A successful answer carries no status code; the field is filled for refusals the server itself
  // states.
  EXPECT_FALSE(result.status_code);

  const auto request = proxy.last();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/ai/api/external/query/");
  EXPECT_EQ(request.headers.at("Content-Type"), "application/json");
  EXPECT_EQ(request.headers.at("Accept"), "application/json");
  EXPECT_EQ(json::parse(request.body), (json{{"task_id", "cluster_line_name"},
                                             {"prompt", "Линии:\n1 А – Б"},
                                             {"client_id", "client-7"},
                                             {"api_key", "key-secret-42"}}));

  // The connection stays usable for further queries.
  EXPECT_TRUE(c.query("cluster_line_name", "ещё").success);
  EXPECT_EQ(proxy.requests(), 2u);
}

TEST_F(AIProxyClientTest, RefusesBadInputWithoutSending) {
  // One character below the limit, so each use picks its side of it: two more letters give 50,001
  // and are refused, one more gives 50,000 and is sent.
  const std::string limit(AI_PROXY_MAX_PROMPT_LENGTH - 1, 'x');
  struct Case {
    std::string task_id;
    std::string prompt;
    AIProxyCredentials credentials;
    std::string error;
  };
  const Case cases[] = {
      {"", "p", kCredentials, "task_id не указан"},
      {"t", "", kCredentials, "prompt пуст"},
      // Characters count, not bytes: 49,999 Latin letters and two Cyrillic ones are 50,001.
      {"t", limit + "ыы", kCredentials, "Промпт слишком длинный (50001 > 50000)"},
      {"t", "p", {"", "key"}, "Нет данных авторизации для AI-запроса."},
      {"t", "p", {" ", " "}, "Нет данных авторизации для AI-запроса."},
  };
  // The client is built per case because the credentials are part of what varies.
  for (const auto& c : cases) {
    AIProxyClient client(proxy.base_url(), c.credentials);
    const auto result = client.query(c.task_id, c.prompt);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, c.error);
  }
  // Must be read before the accepted query below, which raises the count to one. That query is
  // 50,001 bytes long, as its Cyrillic letter takes two, so counting bytes would refuse it.
  EXPECT_EQ(proxy.requests(), 0u);

  // Exactly the limit is sent.
  EXPECT_TRUE(client().query("t", limit + "ы").success);
  EXPECT_EQ(proxy.requests(), 1u);
}

TEST_F(AIProxyClientTest, RefusalsAndBadAnswersOfTheServer) {
  struct Case {
    int status;
    std::string body;
    std::string error;
    std::optional<long> status_code;
  };
  // An empty or unreadable error falls back to "HTTP" and the status. With status 200, a body that
  // is not a JSON object gives no status code, while an object without a true success gives 200
  // and the server's text or the general one.
  const Case cases[] = {
      {403, R"({"error": ""})", "HTTP 403", 403},
      {401, R"({"error": "Нет доступа к AI"})", "Нет доступа к AI", 401},
      {500, "<html>Internal error</html>", "HTTP 500", 500},
      {200, "not json", "Сервер вернул некорректный ответ.", std::nullopt},
      {200, "[1, 2]", "Сервер вернул некорректный ответ.", std::nullopt},
      {200, R"({"success": false})", "Неизвестная ошибка", 200},
      {200, R"({"success": false, "error": "квота исчерпана"})", "квота исчерпана", 200},
      {200, R"({"content": "x"})", "Неизвестная ошибка", 200},
  };
  auto c = client();
  for (const auto& item : cases) {
    SCOPED_TRACE(item.body);
    proxy.answer(item.status, item.body);
    const auto result = c.query("t", "p");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, item.error);
    EXPECT_EQ(result.status_code, item.status_code);
    EXPECT_TRUE(result.content.empty());
  }
}

TEST_F(AIProxyClientTest, TransportFailures) {
  test::LogCapture log;
  // The reply is held for 1500 ms against a client timeout of 300 ms, so the timeout wins by a
  // wide margin even on a slow machine.
  proxy.answer([](const test::HttpExchange&) { return HttpReply{200, R"({"success": true})", "application/json",
                                                                std::chrono::milliseconds(1500)}; });
  EXPECT_EQ(client(std::chrono::milliseconds(300)).query("t", "p").error, "Превышено время ожидания ответа сервера.");

  // Nothing listens on the port of a server that has gone.
  std::string gone_url;
  {
    // The inner scope destroys this server before the query, leaving an address that was valid a
    // moment ago.
    test::FakeAIProxy gone;
    gone_url = gone.base_url();
  }
  EXPECT_EQ(AIProxyClient(gone_url, kCredentials).query("t", "p").error, "Не удалось установить соединение с сервером.");
  EXPECT_TRUE(log.contains("AI Proxy", "warning"));
}

TEST_F(AIProxyClientTest, AResponseBodyPastTheCapIsRefusedAndTheClientStaysUsable) {
  // The padding alone is as long as the cap, so the JSON around it pushes the body past the limit.
  const std::string padding(AI_PROXY_MAX_RESPONSE_BYTES, 'x');
  proxy.answer(200, R"({"success": true, "content": ")" + padding + R"("})");
  auto c = client();
  const AIProxyResult result = c.query("t", "p");
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.error, "Ответ сервера слишком большой.");
  EXPECT_TRUE(result.content.empty());

  // The same client is used again on purpose: a cut-off response must not leave unread bytes or a
  // stale error for the next query.
  proxy.answer_content("короткий ответ");
  const AIProxyResult next = c.query("t", "p");
  ASSERT_TRUE(next.success) << next.error;
  EXPECT_EQ(next.content, "короткий ответ");
}

TEST_F(AIProxyClientTest, CertificateIsVerifiedAgainstTheTrustedAuthorities) {
  // Without the test CA the server's certificate is not trusted: nothing reaches the handler.
  test::ScopedEnv system_store(http::CA_BUNDLE_ENV, std::nullopt);
  const auto result = client().query("t", "p");
  EXPECT_EQ(result.error, "Не удалось установить соединение с сервером.");
  EXPECT_EQ(proxy.requests(), 0u);
}

TEST_F(AIProxyClientTest, CertificateMustNameTheHost) {
  test::TempDir folder;
  // The certificate is issued for velto.invalid while the client connects to the server's own
  // address.
  test::LocalHttpsServer other_host(folder.path(), [](const test::HttpExchange&) { return HttpReply{200, "{}"}; },
                                    "velto.invalid");
  // Trusting this server's authority leaves the host name as the one reason for the connection to
  // fail.
  test::ScopedEnv trust(http::CA_BUNDLE_ENV, other_host.ca_file().string());
  const auto result = AIProxyClient(other_host.base_url(), kCredentials).query("t", "p");
  EXPECT_EQ(result.error, "Не удалось установить соединение с сервером.");
  // The failure comes during the handshake, so no request, and no key in it, reaches the handler.
  EXPECT_TRUE(other_host.received().empty());
}

TEST_F(AIProxyClientTest, PlainHttpAddressIsRefusedAndLogged) {
  test::LogCapture log;
  // Swaps the scheme and keeps the host and port, so the address differs from a working one in
  // nothing else.
  const std::string plain = "http://" + proxy.base_url().substr(std::string("https://").size());
  const auto result = AIProxyClient(plain, kCredentials).query("t", "p");
  EXPECT_FALSE(result.success);
  EXPECT_EQ(proxy.requests(), 0u);
  EXPECT_NE(result.error.find("https://"), std::string::npos);
  EXPECT_TRUE(log.contains("должен начинаться с https://", "error"));
  EXPECT_EQ(ai_proxy_address_problem(proxy.base_url()), "");
  // An empty string means the address is accepted; the scheme is compared without regard to case.
  EXPECT_EQ(ai_proxy_address_problem("HTTPS://example.org"), "");
}

}  // namespace
}  // namespace velto
