/*
 * Runs one query against a fake proxy in a child process and checks the text that reaches
 * ai_proxy.log. The child sets up logging in a temporary folder, sends the query, reads the log
 * back and turns its findings into an exit code, which the parent expects to be 0.
 */
#include <gtest/gtest.h>

#include "core/text/regex.h"
#include "infrastructure/ai_proxy/client.h"
#include "infrastructure/config/log/logging_setup.h"
#include "support/local_tls.h"
#include "support/fake_ai_proxy.h"

namespace velto {
namespace {

// ai_proxy.log is opened once per process: the test runs in a process of its own with its own logs folder.
TEST(AIProxyLogTest, RequestsAndAnswersAreLoggedWithTheCredentialsMasked) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  // The threadsafe style starts the test binary anew for the child instead of only forking, so the
  // child inherits no running threads or already opened log from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations failing in the child would not reach the parent, so the result travels as the
  // exit code.
  EXPECT_EXIT(
      {
        test::TempDir base;
        LoggingConfig config;
        config.set_base_path(base.path());
        register_logging_manager(std::make_shared<LoggingManager>(config));
        test::FakeAIProxy proxy;
        proxy.answer_content("[{\"line_index\": 1, \"name\": \"Северная – Южная\"}]");
        AIProxyClient client(proxy.base_url(), {"client-7", "key-secret-42"});
        const bool answered = client.query("cluster_line_name", "Линии:\n1 Северная\tЮжная").success;
        const std::string log = test::read_file(base / "logs" / "ai_proxy.log");
        const bool ok =
            answered && log.find("client-7") == std::string::npos && log.find("key-secret-42") == std::string::npos &&
            log.find("\"api_key\": \"***REDACTED***\"") != std::string::npos &&
            log.find("\"client_id\": \"***REDACTED***\"") != std::string::npos &&
            log.find("\"prompt\": \"Линии:\n1 Северная\tЮжная\"") != std::string::npos &&
            text::Regex(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] AI Proxy → запрос cluster_line_name\n\{)").contains(log) &&
            text::Regex(R"(\n\[[-\d: ]+\] AI Proxy ← ответ HTTP 200\n\{)").contains(log);
        if (!ok) std::fprintf(stderr, "%s\n", log.c_str());
        std::fflush(nullptr);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velto
