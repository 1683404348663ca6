/*
 * Sends prompts to an AI proxy and hands the answer back as text or as checked JSON. query() looks
 * at the switches, builds the client on first need and sends the prompt; query_parsed() strips and
 * parses the reply, and the two JSON variants check its shape. A refused authorisation turns off
 * the service and also sets a reason shared by the whole process, so later queries from other
 * services fail without a request. The mutex guards that shared reason, not a service's own
 * members.
 */
#include "application/ai_proxy_service.h"

#include <nlohmann/json.hpp>

#include <mutex>

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "infrastructure/ai_proxy/credentials.h"
#include "infrastructure/config/process_config.h"

namespace velto {
namespace {

using nlohmann::json;

const std::shared_ptr<spdlog::logger>& ai_proxy_service_logger() {
  static const auto instance = log::get("velto.application.ai_proxy_service");
  return instance;
}

// The process-wide switch: written once, at the first refusal of authorisation.
struct ProcessSwitch {
  std::mutex mutex;
  std::optional<std::string> reason;
};

ProcessSwitch& process_switch() {
  // A function-local static is initialised once even when several threads arrive together.
  static ProcessSwitch instance;
  return instance;
}

bool is_refusal(const AIProxyResult& result) {
  if (result.status_code == 401 || result.status_code == 403) return true;
  // Catches a refusal reported in the text under another status code. The error is lowercased
  // first, so the phrase searched for must stay in lower case.
  return text::to_lower(text::strip(result.error)).find("нет доступа к ai") != std::string::npos;
}

// Drops a fenced-code wrapper: every line whose trimmed text starts with three backticks.
std::string without_code_fences(std::string_view content) {
  std::vector<std::string> kept;
  for (auto& line : text::split_lines(content)) {
    // For the lines ```json, {"a": 1} and ``` only {"a": 1} is left.
    if (!text::strip(line).starts_with("```")) kept.push_back(std::move(line));
  }
  return std::string(text::strip(text::join(kept, "\n")));
}

}  // namespace

std::optional<std::string> ai_switched_off_reason() {
  auto& state = process_switch();
  std::lock_guard lock(state.mutex);
  return state.reason;
}

AIProxyService::AIProxyService(std::shared_ptr<AIProxyClient> client, std::optional<std::string> base_url)
    : client_(std::move(client)), base_url_(std::move(base_url)) {}

AIProxyClient* AIProxyService::client() {
  // A failed attempt is remembered too: later calls return null at once, with reason_ still
  // telling why, and do not read the credentials again.
  if (client_ || client_tried_) return client_.get();
  client_tried_ = true;
  // An address given to the constructor takes precedence over the process configuration.
  const std::string base_url = base_url_ ? *base_url_ : APP.ai_proxy_url;
  if (std::string problem = ai_proxy_address_problem(base_url); !problem.empty()) {
    VLOG_ERROR(ai_proxy_service_logger(), "{}", problem);
    reason_ = std::move(problem);
    return nullptr;
  }
  const auto credentials = load_ai_proxy_credentials();
  if (!credentials) {
    reason_ = "AI недоступен: не заданы данные авторизации AI-сервиса.";
    VLOG_INFO(ai_proxy_service_logger(), "{}", reason_);
    return nullptr;
  }
  client_ = std::make_shared<AIProxyClient>(base_url, *credentials);
  return client_.get();
}

bool AIProxyService::is_available() {
  if (switched_off_ || ai_switched_off_reason()) return false;
  return client() != nullptr;
}

void AIProxyService::note_refusal(const AIProxyResult& result) {
  // Dropping the client while client_tried_ is set stops client() from building another.
  client_.reset();
  client_tried_ = true;
  switched_off_ = true;
  reason_ = text::strip(result.error).empty() ? "AI отключён: сервер отклонил авторизацию." : result.error;
  auto& state = process_switch();
  // std::mutex is not recursive, so ai_switched_off_reason() must not be called while this lock is
  // held.
  std::lock_guard lock(state.mutex);
  // The first refusal supplies the shared reason; later ones change only their own service's.
  if (state.reason) return;
  state.reason = reason_;
  VLOG_WARN(ai_proxy_service_logger(), "AI Proxy: отключён до конца процесса: {}", reason_);
}

AIProxyResult AIProxyService::query(const std::string& task_id, const std::string& prompt) {
  if (const auto reason = ai_switched_off_reason()) return AIProxyResult::failure(*reason);
  if (switched_off_) return AIProxyResult::failure(reason_);
  AIProxyClient* active = client();
  if (active == nullptr) return AIProxyResult::failure(reason_);

  VLOG_INFO(ai_proxy_service_logger(), "AI Proxy [{}]: запрос, длина промпта {}", task_id, text::utf8_length(prompt));
  AIProxyResult result = active->query(task_id, prompt);
  if (result.success) {
    VLOG_INFO(ai_proxy_service_logger(), "AI Proxy [{}]: ответ модели {}, токены {} / {}", task_id, result.model, result.tokens_in,
              result.tokens_out);
  } else {
    VLOG_WARN(ai_proxy_service_logger(), "AI Proxy [{}]: ошибка: {}", task_id, result.error);
    // note_refusal() releases the client, so active may dangle afterwards and must not be used
    // below.
    if (is_refusal(result)) note_refusal(result);
  }
  return result;
}

std::optional<json> AIProxyService::query_parsed(const std::string& task_id, const std::string& prompt) {
  const AIProxyResult result = query(task_id, prompt);
  if (!result.success) return std::nullopt;
  std::string content(text::strip(result.content));
  // An empty reply or a bare null in any letter case counts as no answer and is not logged as a
  // parse failure.
  if (content.empty() || text::to_lower(content) == "null") return std::nullopt;
  if (content.starts_with("```")) content = without_code_fences(content);
  // With exceptions turned off, malformed text gives a discarded value, which is tested next.
  json parsed = json::parse(content, nullptr, false);
  if (parsed.is_discarded()) {
    VLOG_WARN(ai_proxy_service_logger(), "AI Proxy [{}]: не удалось разобрать JSON: {}", task_id, text::utf8_substr(result.content, 0, 200));
    return std::nullopt;
  }
  return parsed;
}

std::optional<json> AIProxyService::query_json(const std::string& task_id, const std::string& prompt) {
  auto parsed = query_parsed(task_id, prompt);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

std::optional<json> AIProxyService::query_json_list(const std::string& task_id, const std::string& prompt) {
  auto parsed = query_parsed(task_id, prompt);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  // One element that is not an object rejects the whole list, while an empty array is accepted.
  for (const auto& item : *parsed) {
    if (!item.is_object()) return std::nullopt;
  }
  return parsed;
}

}  // namespace velto
