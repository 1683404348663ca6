/*
 * Ties each model-file extension to its configured template path and repairs paths that lead
 * nowhere. The check walks the shared pattern table, picks the field by extension and, when the
 * path is blank or absent on disk, looks for a file of the template's name in the package's
 * template folder. Findings are gathered first and told together at the end, in dialogs or in the
 * log.
 */
#include "infrastructure/config/user/common_settings.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/user/settings_fields.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "infrastructure/rastr/template_folder.h"
#include "infrastructure/ui/dialogs.h"

namespace velto {
namespace {

constexpr const char* kCaption = "Ошибка задания пути к шаблонам";

const std::shared_ptr<spdlog::logger>& common_settings_logger() {
  static const auto instance = log::get("velto.infrastructure.config.user.common_settings");
  return instance;
}

// The error_code overload makes a failed lookup false instead of throwing, so an unreachable path
// is handled like a missing one.
bool exists(const std::string& path_text) {
  std::error_code ec;
  return std::filesystem::exists(text::to_path(path_text), ec);
}

// Each non-empty list gives one message, so a check tells at most two, and none when every path
// was in order.
void report_findings(const TemplateCheckResult& result, TemplateReport report) {
  const auto tell = [report](const std::string& message) {
    if (report == TemplateReport::dialogs)
      Dialogs::dialog_ok(kCaption, message);
    else
      VLOG_WARN(common_settings_logger(), "{}: {}", kCaption, message);
  };
  if (!result.fixes.empty())
    tell("В настройках исправлены пути к шаблонам: \n " + text::join(result.fixes, ", \n"));
  if (!result.missing.empty())
    tell("Исправьте в настройках путь к шаблонам:\n " + text::join(result.missing, ", \n"));
}

}  // namespace

CommonSettings CommonSettings::from_yaml(const yaml::Node& node) {
  return settings_fields::read_record<CommonSettings>(node, "common");
}

yaml::Node CommonSettings::to_yaml() const { return settings_fields::write_record(*this); }

std::string& CommonSettings::pattern_path(std::string_view extension) {
  // The lookup chain lives in the const overload alone. Casting const away is allowed because this
  // overload is only called on a non-const object.
  return const_cast<std::string&>(std::as_const(*this).pattern_path(extension));
}

const std::string& CommonSettings::pattern_path(std::string_view extension) const {
  if (extension == "rg2") return path_pattern_rg2;
  if (extension == "rst") return path_pattern_rst;
  if (extension == "sch") return path_pattern_sch;
  if (extension == "trn") return path_pattern_trn;
  if (extension == "anc") return path_pattern_anc;
  if (extension == "grf") return path_pattern_grf;
  if (extension == "ut2") return path_pattern_ut2;
  if (extension == "kpr") return path_pattern_kpr;
  throw KeyError(fmt::format("Нет шаблона для расширения {}", extension));
}

std::vector<std::pair<std::string, std::string>> CommonSettings::get_dict_pattern() const {
  std::vector<std::pair<std::string, std::string>> out;
  // An extension in the table that pattern_path does not know ends this loop, and the one in
  // check_pattern_path, with a KeyError, so both must be extended together.
  for (const auto& pattern : rastr::RASTR_PATTERN_NAME)
    out.emplace_back(std::string(pattern.template_name), pattern_path(pattern.extension));
  return out;
}

std::optional<std::filesystem::path> CommonSettings::create_path_pattern(std::string_view pattern_name) {
  std::filesystem::path candidate;
  // A template folder that cannot be determined gives the same answer as an absent file, which
  // lets check_pattern_path go on through the remaining templates.
  try {
    candidate = rastr_template_folder() / text::to_path(pattern_name);
  } catch (const std::exception& e) {
    VLOG_WARN(common_settings_logger(), "Папка шаблонов не определена: {}", e.what());
    return std::nullopt;
  }
  std::error_code ec;
  if (std::filesystem::exists(candidate, ec)) return candidate;
  return std::nullopt;
}

TemplateCheckResult CommonSettings::check_pattern_path(bool edit_path, TemplateReport report) {
  TemplateCheckResult result;
  for (const auto& pattern : rastr::RASTR_PATTERN_NAME) {
    const std::string template_name(pattern.template_name);
    // Held by reference, so the assignment below changes these settings directly.
    std::string& field = pattern_path(pattern.extension);
    const std::string configured(text::strip(field));
    // The path is stripped only for the test; a field that passes keeps its surrounding spaces.
    if (!configured.empty() && exists(configured)) continue;
    const auto found = create_path_pattern(template_name);
    if (found && edit_path) {
      const std::string new_path = text::path_text(*found);
      field = new_path;
      // Filling a blank field is not reported as a fix. A stale a.rg2 replaced by b.rg2 gives
      // "режим.rg2 (a.rg2 на b.rg2)".
      if (!configured.empty()) result.fixes.push_back(template_name + " (" + configured + " на " + new_path + ")");
    } else {
      // Also reached when the package has the template but `edit_path` is false: the field stays
      // as it was and is listed as missing.
      result.missing.push_back(template_name + " (" + configured + ")");
    }
  }
  report_findings(result, report);
  return result;
}

}  // namespace velto
