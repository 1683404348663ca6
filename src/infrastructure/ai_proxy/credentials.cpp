/*
 * Finds one complete pair of client id and API key, asking the environment first and a YAML file
 * second. The two sources are not mixed: when the environment lacks either half, both values are
 * taken from the file. Off Windows the permission check comes before the file is parsed. Warnings
 * name the file and, at most, its permission bits, so credential values stay out of them.
 */
#include "infrastructure/ai_proxy/credentials.h"

#include <cstdlib>

#include "core/fs/use_yaml.h"
#include "core/log/log.h"
#include "core/process/environment.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& credentials_logger() {
  static const auto instance = log::get("velto.infrastructure.ai_proxy.credentials");
  return instance;
}

std::optional<std::string> environment(const char* name) { return process::environment_variable(name); }

// A missing key, a value that is not text and a text of blanks all come back as the same empty
// string, which complete() then rejects.
std::string trimmed_text(const yaml::Node& mapping, std::string_view key) {
  const yaml::Node* value = mapping.find(key);
  if (value == nullptr || !value->is_text()) return {};
  return std::string(text::strip(value->as_text()));
}

// Off Windows: refuses a file whose permission bits let the group or others read or write it.
bool private_to_owner(const std::filesystem::path& file) {
#ifdef _WIN32
  (void)file;
  return true;
#else
  struct stat info {};
  // A file whose status cannot be read counts as refused, so doubt about the permissions never
  // lets it through.
  if (::stat(file.c_str(), &info) != 0) return false;
  // The mask covers the six group and other bits: mode 0600 leaves 0 and passes, while 0640 leaves
  // 040 and is refused.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
  VLOG_WARN(credentials_logger(),
            "Файл {} доступен не только владельцу (права {:o}); данные авторизации AI-сервиса из него не "
            "читаются. Оставьте доступ только владельцу: chmod 600.",
            text::path_text(file), info.st_mode & 0777);
  return false;
#endif
}

}  // namespace

std::optional<std::filesystem::path> ai_proxy_credentials_file() {
#ifdef _WIN32
  if (const auto appdata = environment("APPDATA")) {
    return text::to_path(*appdata) / "Velto" / "ai_proxy.yaml";
  }
#else
  if (const auto config_home = environment("XDG_CONFIG_HOME")) {
    return text::to_path(*config_home) / "velto" / "ai_proxy.yaml";
  }
  if (const auto home = environment("HOME")) return text::to_path(*home) / ".config" / "velto" / "ai_proxy.yaml";
#endif
  return std::nullopt;
}

std::optional<AIProxyCredentials> load_ai_proxy_credentials() {
  const auto env_id = environment(AI_PROXY_CLIENT_ID_ENV);
  const auto env_key = environment(AI_PROXY_API_KEY_ENV);
  // A variable holding only blanks passes this test but strips to an empty value, so complete()
  // fails and the file gets its turn.
  if (env_id && env_key) {
    AIProxyCredentials credentials{std::string(text::strip(*env_id)), std::string(text::strip(*env_key))};
    if (credentials.complete()) return credentials;
  }

  const auto file = ai_proxy_credentials_file();
  std::error_code error;
  // With the error_code overload a missing file or a failed lookup reads as false instead of
  // throwing, as this line is outside the try block.
  if (!file || !std::filesystem::is_regular_file(*file, error)) return std::nullopt;
  if (!private_to_owner(*file)) return std::nullopt;
  try {
    const yaml::Node data = yaml::open_yaml(*file);
    if (!data.is_mapping()) return std::nullopt;
    AIProxyCredentials credentials{trimmed_text(data, "client_id"), trimmed_text(data, "api_key")};
    if (credentials.complete()) return credentials;
    VLOG_WARN(credentials_logger(), "В файле {} нет значений client_id и api_key.", text::path_text(*file));
  } catch (const std::exception&) {
    // The reader's message may quote the file's text: only the file is named.
    VLOG_WARN(credentials_logger(), "Не удалось прочитать файл {} с данными авторизации AI-сервиса.", text::path_text(*file));
  }
  return std::nullopt;
}

}  // namespace velto
