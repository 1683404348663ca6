/*
 * Runs AIProxyService against a fake proxy and checks how answers are taken apart, which failures
 * switch AI off and where the credentials come from. A test scripts the proxy's answer first, then
 * queries the service and compares the result, the log or the request that arrived. The switch-off
 * is state of the whole process, so the tests that cause it do so in a child process; otherwise
 * later tests in the same run would find AI unavailable.
 */
#include "application/ai_proxy_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/fake_ai_proxy.h"
#include "support/local_tls.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"

namespace velto {
namespace {

using nlohmann::json;

class AIProxyServiceTest : public ::testing::Test {
 protected:
  // With a null client the service has to find its credentials itself, here in the two variables
  // set below.
  AIProxyService service() { return AIProxyService(nullptr, proxy.base_url()); }

  test::FakeAIProxy proxy;
  test::ScopedEnv id{AI_PROXY_CLIENT_ID_ENV, "client-7"};
  test::ScopedEnv key{AI_PROXY_API_KEY_ENV, "key-secret-42"};
};

TEST_F(AIProxyServiceTest, JsonAnswersAreTakenApart) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  // `object` is what query_json must give and `list` what query_json_list must give for the same
  // content; nullopt means no value.
  struct Case {
    std::string content;
    std::optional<json> object;
    std::optional<json> list;
  };
  // Code fences and outer blanks are dropped before parsing. An empty array is a valid list and
  // differs from no value, while a single element that is not an object, the 2 in the sixth case,
  // voids the whole list.
  const Case cases[] = {
      {"```json\n[{\"ci\": 1, \"s\": 90}]\n```", std::nullopt, json::parse(R"([{"ci": 1, "s": 90}])")},
      {"  ```\n{\"a\": 1}\n  ```  ", json::parse(R"({"a": 1})"), std::nullopt},
      {"NULL", std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt},
      {"[]", std::nullopt, json::array()},
      {"[{\"a\": 1}, 2]", std::nullopt, std::nullopt},
      {"\"text\"", std::nullopt, std::nullopt},
  };
  auto ai = service();
  ASSERT_TRUE(ai.is_available());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    proxy.answer_content(c.content);
    EXPECT_EQ(ai.query_json("t", "p"), c.object);
    EXPECT_EQ(ai.query_json_list("t", "p"), c.list);
  }
  // Capture begins after the loop, so the warning found below belongs to the cut-off JSON.
  test::LogCapture log;
  proxy.answer_content("[{\"a\": 1");
  EXPECT_FALSE(ai.query_json_list("cluster_line_name", "p"));
  EXPECT_TRUE(log.contains("AI Proxy [cluster_line_name]: не удалось разобрать JSON: [{\"a\": 1", "warning"));
}

TEST_F(AIProxyServiceTest, ServerErrorLeavesAiOn) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  proxy.answer(500, "<html>oops</html>");
  auto ai = service();
  const auto result = ai.query("t", "p");
  // The error names the status and leaves out the HTML body. A 500 fails this request alone: the
  // same service and a newly made one both stay available.
  EXPECT_EQ(result.error, "HTTP 500");
  EXPECT_FALSE(ai.query_json_list("t", "p"));
  EXPECT_TRUE(ai.is_available());
  EXPECT_TRUE(AIProxyService(nullptr, proxy.base_url()).is_available());
  EXPECT_FALSE(ai_switched_off_reason());
}

// The switch-off lasts for the rest of the process, so it is watched in a process of its own.
TEST_F(AIProxyServiceTest, RefusedAuthorisationSwitchesAiOffForTheProcess) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  // This style starts the test binary afresh for the child instead of just forking, and a forked
  // child would keep only the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, 0 when all conditions hold. `sent` is read after the
  // first query, so an unchanged count proves that the second service refuses without asking the
  // proxy.
  EXPECT_EXIT(
      {
        test::LogCapture log;
        proxy.answer(403, R"({"error": ""})");
        auto first = service();
        const auto result = first.query("t", "p");
        const std::size_t sent = proxy.requests();
        AIProxyService second(nullptr, proxy.base_url());
        // The refusal's own text is the reason.
        const bool ok = result.error == "HTTP 403" && result.status_code == 403 && !first.is_available() &&
                        first.unavailable_reason() == "HTTP 403" && ai_switched_off_reason() == "HTTP 403" &&
                        !second.is_available() && second.query("t", "p").error == "HTTP 403" &&
                        !second.query_json_list("t", "p") && proxy.requests() == sent &&
                        log.contains("AI Proxy: отключён до конца процесса: HTTP 403", "warning");
        std::fflush(nullptr);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // This process was not touched.
  EXPECT_FALSE(ai_switched_off_reason());
}

TEST_F(AIProxyServiceTest, RefusalByTextAlsoSwitchesOff) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Status 200 does not help here: the refusal is told by the body, and its text becomes the
  // reason with its outer blanks kept.
  EXPECT_EXIT(
      {
        proxy.answer(200, R"({"success": false, "error": "  Нет доступа к AI для клиента "})");
        auto ai = service();
        ai.query("t", "p");
        const auto reason = ai_switched_off_reason();
        std::_Exit(reason && *reason == "  Нет доступа к AI для клиента " && !ai.is_available() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AIProxyServiceTest, UnavailableWithoutCredentialsOrWithAPlainAddress) {
  {
    test::ScopedEnv no_id(AI_PROXY_CLIENT_ID_ENV, std::nullopt);
    test::TempDir empty_config;
    // Points the configuration folder to an empty one, so that settings on the machine running the
    // test cannot supply the missing id.
    test::ScopedEnv config_home("XDG_CONFIG_HOME", empty_config.path().string());
    auto ai = service();
    EXPECT_FALSE(ai.is_available());
    EXPECT_FALSE(ai.query("t", "p").success);
    EXPECT_FALSE(ai.unavailable_reason().empty());
  }
  test::LogCapture log;
  AIProxyService plain(nullptr, "http://" + proxy.base_url().substr(8));
  EXPECT_FALSE(plain.is_available());
  EXPECT_TRUE(log.contains("https://", "error"));
  EXPECT_EQ(proxy.requests(), 0u);
}

TEST_F(AIProxyServiceTest, ClientHandedInIsUsedAsItIs) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  // Without the variable the query can succeed only with the credentials of the client handed in,
  // which the "own" in the request body confirms.
  test::ScopedEnv no_id(AI_PROXY_CLIENT_ID_ENV, std::nullopt);
  auto client = std::make_shared<AIProxyClient>(proxy.base_url(), AIProxyCredentials{"own", "own-key"});
  AIProxyService ai(client);
  proxy.answer_content("[{\"x\": 1}]");
  EXPECT_EQ(ai.query_json_list("t", "p"), json::parse(R"([{"x": 1}])"));
  EXPECT_EQ(json::parse(proxy.last().body).at("client_id"), "own");
}

}  // namespace
}  // namespace velto
