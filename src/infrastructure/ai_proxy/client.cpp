/*
 * Sends one prompt to the AI service over HTTPS and turns every handled outcome into an
 * AIProxyResult. query checks its input, credentials and address before any network use, then
 * posts a JSON body through the session the client owns. The reply is judged in steps: transport
 * error, HTTP status, JSON shape, and finally the service's own success flag. Each transport error
 * and each reply is also passed to the debug log.
 */
#include "infrastructure/ai_proxy/client.h"

#include <nlohmann/json.hpp>

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "infrastructure/ai_proxy/debug_log.h"
#include "infrastructure/http/https_session.h"

namespace velto {
namespace {

using nlohmann::json;

const std::shared_ptr<spdlog::logger>& client_logger() {
  static const auto instance = log::get("velto.infrastructure.ai_proxy.client");
  return instance;
}

// Removes all of them, not just one, as the endpoint path is later appended without any check of
// the joint.
std::string without_trailing_slashes(std::string text) {
  while (text.ends_with('/')) text.pop_back();
  return text;
}

std::optional<json> parse_json(const std::string& body) {
  // The last argument turns exceptions off: a malformed body gives a discarded value. A body of
  // plain null is valid JSON and does not count as a failure here.
  json parsed = json::parse(body, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

// Missing and null fields both read as empty. A value that is not a string is returned as its JSON
// text, so a structured error is still shown.
std::string answer_field(const json& answer, const char* key) {
  const auto it = answer.find(key);
  if (it == answer.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Anything but a number counts as 0; a fractional number loses its fraction.
long long integer_field(const json& answer, const char* key) {
  const auto it = answer.find(key);
  return it != answer.end() && it->is_number() ? it->get<long long>() : 0;
}

// The error is copied into the log entry before it is moved into the result, so the order of the
// two lines matters.
AIProxyResult transport_failure(const std::string& label, std::string error) {
  ai_proxy::write_debug_entry(*client_logger(), label, json{{"error", error}});
  return AIProxyResult::failure(std::move(error));
}

}  // namespace

// An empty string means the address is accepted; otherwise the text serves both as log line and as
// the error returned.
std::string ai_proxy_address_problem(const std::string& base_url) {
  if (http::is_https_address(base_url)) return {};
  return "Адрес AI-сервиса должен начинаться с https://, запрос не отправлен: " + base_url;
}

// The credentials are kept stripped of surrounding whitespace, so the completeness check and the
// request see the same values.
AIProxyClient::AIProxyClient(std::string base_url, AIProxyCredentials credentials, std::chrono::milliseconds timeout)
    : base_url_(without_trailing_slashes(std::move(base_url))),
      credentials_{std::string(text::strip(credentials.client_id)), std::string(text::strip(credentials.api_key))},
      timeout_(timeout),
      session_(std::make_unique<http::HttpsSession>(
          std::vector<std::string>{"Content-Type: application/json", "Accept: application/json"})) {}

// Defined here, where HttpsSession is a complete type, which unique_ptr needs in order to delete
// it.
AIProxyClient::~AIProxyClient() = default;

void AIProxyClient::close() { session_->close(); }

AIProxyResult AIProxyClient::query(const std::string& task_id, const std::string& prompt) {
  if (task_id.empty()) return AIProxyResult::failure("task_id не указан");
  if (prompt.empty()) return AIProxyResult::failure("prompt пуст");
  // The limit is in characters, not bytes: a Cyrillic letter takes two bytes in UTF-8 but counts
  // once. A prompt of exactly the maximum length passes.
  if (const std::size_t length = text::utf8_length(prompt); length > AI_PROXY_MAX_PROMPT_LENGTH) {
    return AIProxyResult::failure("Промпт слишком длинный (" + std::to_string(length) + " > " +
                                  std::to_string(AI_PROXY_MAX_PROMPT_LENGTH) + ")");
  }
  if (!credentials_.complete()) return AIProxyResult::failure("Нет данных авторизации для AI-запроса.");
  // Checked before the body with the credentials is built, so nothing is posted to an address that
  // is not HTTPS.
  if (std::string problem = ai_proxy_address_problem(base_url_); !problem.empty()) {
    VLOG_ERROR(client_logger(), "{}", problem);
    return AIProxyResult::failure(std::move(problem));
  }

  const std::string url = base_url_ + std::string(API_ENDPOINT_AI_QUERY);
  const json body{{"task_id", task_id},
                  {"prompt", prompt},
                  {std::string(AI_AUTH_FIELD_CLIENT_ID), credentials_.client_id},
                  {std::string(AI_AUTH_FIELD_API_KEY), credentials_.api_key}};
  ai_proxy::write_debug_entry(*client_logger(), "AI Proxy → запрос " + task_id, json{{"url", url}, {"body", body}});

  http::HttpResponse response;
  try {
    // Compact JSON; with the replace handler, invalid UTF-8 in the prompt becomes replacement
    // characters, where the default handler would throw.
    response = session_->post(url, body.dump(-1, ' ', false, json::error_handler_t::replace), timeout_,
                              AI_PROXY_MAX_RESPONSE_BYTES);
  } catch (const http::HttpTimeoutError& e) {
    VLOG_WARN(client_logger(), "AI Proxy: превышено время ожидания ({} мс): {}", timeout_.count(), e.message());
    return transport_failure("AI Proxy ← ответ (timeout)", "Превышено время ожидания ответа сервера.");
  } catch (const http::HttpResponseTooLargeError& e) {
    VLOG_WARN(client_logger(), "AI Proxy: {}", e.message());
    return transport_failure("AI Proxy ← ответ (too large)", "Ответ сервера слишком большой.");
  } catch (const http::HttpConnectionError& e) {
    VLOG_WARN(client_logger(), "AI Proxy: ошибка соединения с {}: {}", url, e.message());
    return transport_failure("AI Proxy ← ответ (connection error)", "Не удалось установить соединение с сервером.");
  } catch (const std::exception& e) {
    // Handlers are tried in order and this one takes every type derived from std::exception, so it
    // has to stay last. All the handlers return, so the code below runs only with a received
    // response.
    VLOG_ERROR(client_logger(), "AI Proxy: ошибка запроса: {}\n{}", e.what(), format_traceback(e));
    return transport_failure("AI Proxy ← ответ (exception)", std::string("Ошибка запроса: ") + e.what());
  }

  // Parsed before the status is looked at, because an error reply may carry its reason as JSON.
  const std::optional<json> parsed = parse_json(response.body);
  if (response.status >= 400) {
    // The status is the fallback text; a non-empty "error" field of the reply replaces it.
    std::string error = "HTTP " + std::to_string(response.status);
    if (parsed && parsed->is_object()) {
      if (std::string field = answer_field(*parsed, "error"); !field.empty()) error = std::move(field);
    }
    VLOG_WARN(client_logger(), "AI Proxy: HTTP {}: {}", response.status, error);
    ai_proxy::write_debug_entry(*client_logger(), "AI Proxy ← HTTP " + std::to_string(response.status),
                                parsed ? *parsed : json(response.body));
    return AIProxyResult::failure(std::move(error), response.status);
  }

  // Valid JSON that is not an object, such as an array, is rejected too, since the fields below
  // are looked up by key.
  if (!parsed || !parsed->is_object()) {
    // The log gets at most the first 300 characters of the body, cut by character so that no UTF-8
    // sequence is split.
    VLOG_ERROR(client_logger(), "AI Proxy: ответ сервера не является JSON-объектом: {}",
               text::utf8_substr(text::strip(response.body), 0, 300));
    ai_proxy::write_debug_entry(*client_logger(), "AI Proxy ← ответ (не JSON)", json(response.body));
    return AIProxyResult::failure("Сервер вернул некорректный ответ.");
  }

  const json& answer = *parsed;
  ai_proxy::write_debug_entry(*client_logger(), "AI Proxy ← ответ HTTP " + std::to_string(response.status), answer);
  const auto success = answer.find("success");
  // Only a boolean true counts as success: a missing flag, 1 or the string "true" is reported as a
  // failure, even with HTTP 200.
  if (success == answer.end() || !success->is_boolean() || !success->get<bool>()) {
    const auto error_field = answer.find("error");
    std::string error = error_field == answer.end() || error_field->is_null() ? "Неизвестная ошибка"
                                                                              : answer_field(answer, "error");
    return AIProxyResult::failure(std::move(error), response.status);
  }
  // Missing fields do not undo the success: the texts stay empty and the token counts 0.
  AIProxyResult result;
  result.success = true;
  result.content = answer_field(answer, "content");
  result.model = answer_field(answer, "model");
  result.tokens_in = integer_field(answer, "tokens_in");
  result.tokens_out = integer_field(answer, "tokens_out");
  return result;
}

}  // namespace velto
