#include "infrastructure/ai_proxy/debug_log.h"

#include "core/log/log.h"
#include "infrastructure/ai_proxy/constants.h"
#include "infrastructure/ai_proxy/file_log.h"

namespace velto::ai_proxy {
namespace {

bool is_auth_field(std::string_view key) { return key == AI_AUTH_FIELD_CLIENT_ID || key == AI_AUTH_FIELD_API_KEY; }

bool is_empty_value(const nlohmann::json& value) {
  return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

// Turns the JSON escapes of line feed, carriage return and tab back into the characters; every
// other escape (an escaped backslash among them) stays as it is.
std::string unescape_layout_characters(const std::string& json_text) {
  std::string out;
  out.reserve(json_text.size());
  for (std::size_t i = 0; i < json_text.size(); ++i) {
    const char c = json_text[i];
    if (c != '\\' || i + 1 == json_text.size()) {
      out += c;
      continue;
    }
    const char next = json_text[++i];
    switch (next) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: out += c; out += next; break;
    }
  }
  return out;
}

}  // namespace

nlohmann::json redact_credentials(const nlohmann::json& data) {
  if (data.is_object()) {
    nlohmann::json copy = nlohmann::json::object();
    for (const auto& [key, value] : data.items()) {
      copy[key] = is_auth_field(key) && !is_empty_value(value) ? nlohmann::json(REDACTED) : redact_credentials(value);
    }
    return copy;
  }
  if (data.is_array()) {
    nlohmann::json copy = nlohmann::json::array();
    for (const auto& item : data) copy.push_back(redact_credentials(item));
    return copy;
  }
  return data;
}

std::string render_debug_json(const nlohmann::json& data) {
  return unescape_layout_characters(data.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

void write_debug_entry(spdlog::logger& logger, std::string_view label, const nlohmann::json& data) {
  if (!logger.should_log(spdlog::level::debug)) return;
  std::string rendered;
  try {
    rendered = render_debug_json(redact_credentials(data));
  } catch (const std::exception&) {
    rendered = "<" + std::string(data.type_name()) + ">";
  }
  const std::string entry = std::string(label) + "\n" + rendered;
  logger.debug(entry);
  // The gate is the client logger's level above; the file takes whatever passes it.
  if (const auto file = file_log()) file->info(entry);
}

}  // namespace velto::ai_proxy
