/*
 * Checks where the AI proxy credentials are looked for and when they are accepted. The fixture
 * points the user's configuration folder at a temporary one and clears both credential variables,
 * so a test starts with no credentials. Tests then write a YAML file or set variables, call the
 * loader, and look at the result and, for refusals, at the log.
 */
#include "infrastructure/ai_proxy/credentials.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Where the user's configuration lives: %APPDATA%\Velto on Windows, $XDG_CONFIG_HOME/velto elsewhere.
#ifdef _WIN32
constexpr const char* kConfigHomeEnv = "APPDATA";
constexpr const char* kProgramFolder = "Velto";
#else
constexpr const char* kConfigHomeEnv = "XDG_CONFIG_HOME";
constexpr const char* kProgramFolder = "velto";
#endif

class AIProxyCredentialsTest : public ::testing::Test {
 protected:
  // Permissions are set after the text is written, so a mode without owner write does not hinder
  // that write.
  void write_file(const std::string& text, stdfs::perms perms) {
    const auto file = folder / kProgramFolder / "ai_proxy.yaml";
    test::write_file(file, text);
#ifdef _WIN32
    static_cast<void>(perms);  // no permission bits for the group and others there
#else
    stdfs::permissions(file, perms);
#endif
  }

  // Must stay declared before config_home: members are initialized in declaration order, and
  // config_home takes its value from this folder's path.
  test::TempDir folder;
  test::ScopedEnv config_home{kConfigHomeEnv, text::path_text(folder.path())};
  // Both variables are unset for the test, otherwise values from the developer's own environment
  // would win over the file.
  test::ScopedEnv id{AI_PROXY_CLIENT_ID_ENV, std::nullopt};
  test::ScopedEnv key{AI_PROXY_API_KEY_ENV, std::nullopt};
};

TEST_F(AIProxyCredentialsTest, FileInTheUserConfigFolder) {
  EXPECT_EQ(ai_proxy_credentials_file(), folder / kProgramFolder / "ai_proxy.yaml");
#ifndef _WIN32
  {
    // With XDG_CONFIG_HOME unset, the path falls back to .config under HOME.
    test::ScopedEnv no_config_home("XDG_CONFIG_HOME", std::nullopt);
    test::ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(ai_proxy_credentials_file(), stdfs::path("/home/someone/.config/velto/ai_proxy.yaml"));
  }
#endif
  // No file exists yet, so this has to run before write_file below.
  EXPECT_FALSE(load_ai_proxy_credentials());

  // The YAML quotes preserve the spaces around c1, so the expected "c1" shows that the loader
  // trims values itself.
  write_file("client_id: ' c1 '\napi_key: k1\n", stdfs::perms::owner_read | stdfs::perms::owner_write);
  const auto credentials = load_ai_proxy_credentials();
  ASSERT_TRUE(credentials);
  EXPECT_EQ(credentials->client_id, "c1");
  EXPECT_EQ(credentials->api_key, "k1");
}

TEST_F(AIProxyCredentialsTest, FileReadableByOthersIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no permission bits for the group and others to check";
#endif
  test::LogCapture log;
  write_file("client_id: c1\napi_key: k1\n", stdfs::perms::owner_read | stdfs::perms::owner_write |
                                                 stdfs::perms::group_read | stdfs::perms::others_read);
  EXPECT_FALSE(load_ai_proxy_credentials());
  EXPECT_TRUE(log.contains("chmod 600", "warning"));
  // The warning may name the remedy but must not carry the key.
  EXPECT_FALSE(log.contains("k1"));
}

TEST_F(AIProxyCredentialsTest, IncompleteOrBrokenFileGivesNothingWithoutQuotingIt) {
  test::LogCapture log;
  write_file("client_id: c1\n", stdfs::perms::owner_read);
  EXPECT_FALSE(load_ai_proxy_credentials());
  // The unclosed bracket makes this invalid YAML; a parser message that quoted the line would put
  // the key in the log.
  write_file("api_key: [secret-k1\n", stdfs::perms::owner_read);
  EXPECT_FALSE(load_ai_proxy_credentials());
  EXPECT_FALSE(log.contains("secret-k1"));
}

TEST_F(AIProxyCredentialsTest, EnvironmentWinsWhenBothValuesAreSet) {
  write_file("client_id: c1\napi_key: k1\n", stdfs::perms::owner_read);
  {
    test::ScopedEnv only_id(AI_PROXY_CLIENT_ID_ENV, "env-id");
    // One variable alone is ignored and the pair comes from the file; an id from one source is not
    // mixed with a key from the other.
    EXPECT_EQ(load_ai_proxy_credentials()->client_id, "c1");
    // only_id is still in force here, so both variables are now set; the spaces check trimming.
    test::ScopedEnv with_key(AI_PROXY_API_KEY_ENV, " env-key ");
    const auto credentials = load_ai_proxy_credentials();
    EXPECT_EQ(credentials->client_id, "env-id");
    EXPECT_EQ(credentials->api_key, "env-key");
  }
}

}  // namespace
}  // namespace velto
