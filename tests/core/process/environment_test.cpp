// The process environment read as UTF-8.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/process/environment.h"
#include "support/scoped_env.h"

namespace velto::process {
namespace {

TEST(Environment, VariablesReadAsTextAndEmptyOnesAsNothing) {
  test::ScopedEnv set("VELTO_ENV_TEST_SET", "C:\\Users\\Иван=1");
  test::ScopedEnv empty("VELTO_ENV_TEST_EMPTY", "");
  test::ScopedEnv unset("VELTO_ENV_TEST_UNSET", std::nullopt);
  EXPECT_EQ(environment_variable("VELTO_ENV_TEST_SET"), "C:\\Users\\Иван=1");
  EXPECT_EQ(environment_variable("VELTO_ENV_TEST_EMPTY"), std::nullopt);
  EXPECT_EQ(environment_variable("VELTO_ENV_TEST_UNSET"), std::nullopt);

  const auto entries = environment_entries();
  // The value keeps its own "="; the name ends at the first one.
  const auto found = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.first == "VELTO_ENV_TEST_SET"; });
  ASSERT_NE(found, entries.end());
  EXPECT_EQ(found->second, "C:\\Users\\Иван=1");
}

}  // namespace
}  // namespace velto::process
