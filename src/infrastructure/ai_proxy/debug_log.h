#pragma once
// The AI exchange's debug log: each request and answer as indented JSON, with the values of the
// authentication fields masked, written to the client's logger and to ai_proxy.log in the logs folder.

#include <spdlog/logger.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace velto::ai_proxy {

inline constexpr std::string_view REDACTED = "***REDACTED***";

// A copy in which every non-empty value of an authentication field, at any depth, is REDACTED.
nlohmann::json redact_credentials(const nlohmann::json& data);

// Indent 2, non-Latin characters kept, invalid UTF-8 replaced; the escapes \n, \r and \t inside
// strings are turned back into the characters so that prompts read as written.
std::string render_debug_json(const nlohmann::json& data);

// When `logger` has debug enabled: "label\n" + the rendered, redacted data, to `logger` and ai_proxy.log.
void write_debug_entry(spdlog::logger& logger, std::string_view label, const nlohmann::json& data);

}  // namespace velto::ai_proxy
