/*
 * Checks the three steps behind a debug log entry: masking credentials in a JSON value, rendering
 * it for human readers, and writing it under a label. The first two are tested on their own; the
 * last test passes an unmasked value to the writer and looks for the result in captured log text.
 */
#include "infrastructure/ai_proxy/debug_log.h"

#include <gtest/gtest.h>

#include "core/log/log.h"
#include "support/log_capture.h"

namespace velto::ai_proxy {
namespace {

using nlohmann::json;

TEST(AIProxyDebugLogTest, CredentialsAreMaskedAtAnyDepth) {
  // Covers a top-level field, a nested object and objects inside an array, since the masking has
  // to descend through both kinds of container.
  const json data{{"url", "https://x"},
                  {"body", {{"task_id", "t"}, {"client_id", "c-1"}, {"api_key", "k-1"}}},
                  {"list", json::array({json{{"api_key", "k-2"}}, json{{"client_id", ""}}})}};
  const json masked = redact_credentials(data);
  EXPECT_EQ(masked["body"]["client_id"], "***REDACTED***");
  EXPECT_EQ(masked["body"]["api_key"], "***REDACTED***");
  EXPECT_EQ(masked["body"]["task_id"], "t");
  EXPECT_EQ(masked["list"][0]["api_key"], "***REDACTED***");
  EXPECT_EQ(masked["list"][1]["client_id"], "");  // an empty value stays empty
  EXPECT_EQ(masked["url"], "https://x");
}

TEST(AIProxyDebugLogTest, PromptsReadAsWritten) {
  const json data{{"prompt", "Строка 1\nСтрока 2\tтаб"}, {"path", "C:\\new\\table"}};
  const std::string rendered = render_debug_json(data);
  // The rendered text holds a real line break and tab where JSON would have \n and \t, so it is
  // meant for reading and a JSON parser would reject it.
  EXPECT_NE(rendered.find("\"Строка 1\nСтрока 2\tтаб\""), std::string::npos) << rendered;
  // An escaped backslash before "n" is a backslash, not a line break.
  EXPECT_NE(rendered.find(R"("C:\\new\\table")"), std::string::npos) << rendered;
  EXPECT_NE(rendered.find("\n  \"path\""), std::string::npos) << "indent 2";
}

TEST(AIProxyDebugLogTest, EntryCarriesTheLabelAndMaskedData) {
  test::LogCapture log;
  auto logger = log::get("velto.tests.ai_proxy_debug");
  // The caller hands over the key in clear; masking is the writer's job.
  write_debug_entry(*logger, "AI Proxy → запрос t", json{{"body", {{"api_key", "k-secret"}}}});
  EXPECT_NE(log.text().find("AI Proxy → запрос t\n{"), std::string::npos) << log.text();
  EXPECT_EQ(log.text().find("k-secret"), std::string::npos);

  // At level info the entry disappears, so entries are written at a level below info.
  logger->set_level(spdlog::level::info);
  write_debug_entry(*logger, "hidden label", json{});
  EXPECT_EQ(log.text().find("hidden label"), std::string::npos);
}

}  // namespace
}  // namespace velto::ai_proxy
