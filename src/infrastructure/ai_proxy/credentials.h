#pragma once
// Where the AI proxy credentials come from. They are never part of settings.yaml (every task file
// carries a copy of the settings), never written to logs and never built into the program:
//   1. the environment variables VELTO_AI_PROXY_CLIENT_ID and VELTO_AI_PROXY_API_KEY, when both are set;
//   2. else the file "ai_proxy.yaml" in the user's configuration folder (ai_proxy_credentials_file()),
//      with the keys "client_id" and "api_key". Off Windows the file must be readable by its owner only
//      (chmod 600); a file that others may read is refused with a logged warning.

#include <filesystem>
#include <optional>
#include <string>

namespace velto {

inline constexpr const char* AI_PROXY_CLIENT_ID_ENV = "VELTO_AI_PROXY_CLIENT_ID";
inline constexpr const char* AI_PROXY_API_KEY_ENV = "VELTO_AI_PROXY_API_KEY";

struct AIProxyCredentials {
  std::string client_id;
  std::string api_key;

  // Both values present (after trimming blanks).
  bool complete() const { return !client_id.empty() && !api_key.empty(); }
};

// %APPDATA%\Velto\ai_proxy.yaml on Windows; elsewhere $XDG_CONFIG_HOME/velto/ai_proxy.yaml, else
// $HOME/.config/velto/ai_proxy.yaml. No value when none of those variables is set.
std::optional<std::filesystem::path> ai_proxy_credentials_file();

// The credentials, trimmed, or no value when none are configured (or the file is refused or unreadable,
// which is logged). Never raises.
std::optional<AIProxyCredentials> load_ai_proxy_credentials();

}  // namespace velto
