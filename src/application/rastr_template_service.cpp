/*
 * Applies the field workbooks to the templates chosen by key and reports the outcome per target.
 * configure first turns the keys into results, then opens one engine workspace and passes it
 * through the targets in turn; a failure is stored in the result concerned, so later targets still
 * run. build_report turns these results into text.
 */
#include "application/rastr_template_service.h"

#include <fmt/format.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <numeric>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "engine/api/i_rastr.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_engine.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& rastr_template_service_logger() {
  static const auto instance = log::get("velto.application.rastr_template_service");
  return instance;
}

constexpr const char* kTemplatesFolder = "шаблоны";
constexpr std::string_view kPatternPrefix = "path_pattern_";

// The setting name is cut after the 13 characters of the prefix: path_pattern_rg2 becomes rg2. The
// prefix itself is not compared, so attribute names have to begin with it.
std::filesystem::path template_path(const std::string& attr) {
  const std::string& value = USER.common.pattern_path(std::string_view(attr).substr(kPatternPrefix.size()));
  if (text::strip(value).empty()) throw ValueError("Не задан путь к шаблону в настройках (" + attr + ")");
  const auto path = text::to_path(value);
  // With an error code the check returns false instead of throwing, so a path that cannot be
  // queried is also reported as not found.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw FileNotFoundError("Шаблон не найден: " + value);
  return path;
}

// For the mark rg2 this gives "add fields rg2.xlsx". The folder is checked first so that its
// absence gets its own message.
std::filesystem::path workbook_path(const TemplateTarget& target) {
  const std::filesystem::path folder = PATHS.help_dir() / text::to_path(kTemplatesFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw FileNotFoundError(fmt::format("Папка help/{} не найдена", kTemplatesFolder));
  const auto path = folder / text::to_path("add fields " + target.excel_mark + ".xlsx");
  if (!std::filesystem::is_regular_file(path, ec)) throw FileNotFoundError("Excel не найден: " + text::path_text(path));
  return path;
}

void configure_target(engine::IRastr& rastr, TargetResult& result) {
  // All paths are resolved before the update starts, so a missing workbook or template throws
  // while nothing has been changed for this target.
  const std::filesystem::path excel = workbook_path(result.target);
  const std::filesystem::path load = template_path(result.target.load_attr);
  std::vector<std::filesystem::path> saves;
  for (const std::string& attr : result.target.save_attrs) saves.push_back(template_path(attr));
  result.tables = rastr::templates::update_templates(rastr, load, excel, saves);
  result.ok = true;
}

}  // namespace

const std::vector<TemplateTarget>& TEMPLATE_TARGETS() {
  static const std::vector<TemplateTarget> targets = {
      {"rg2", "режим.rg2 + сечения.sch", "rg2", "path_pattern_rg2", {"path_pattern_rg2", "path_pattern_sch"}},
      {"rst", "динамика.rst", "rst", "path_pattern_rst", {"path_pattern_rst"}},
  };
  return targets;
}

const TemplateTarget* target_by_key(const std::string& key) {
  for (const TemplateTarget& target : TEMPLATE_TARGETS())
    if (target.key == key) return &target;
  return nullptr;
}

int TargetResult::added_count() const {
  // Tables with 2 and 3 added fields give 5; no tables give 0.
  return std::accumulate(tables.begin(), tables.end(), 0,
                         [](int sum, const rastr::templates::TableResult& t) { return sum + t.added_count(); });
}

std::vector<TargetResult> RastrTemplateService::configure(const std::vector<std::string>& keys) {
  std::vector<TargetResult> results;
  // A repeated key gives a repeated result, and its target is processed again.
  for (const std::string& key : keys)
    if (const TemplateTarget* target = target_by_key(key)) results.push_back(TargetResult{*target});
  if (results.empty()) return results;

  std::unique_ptr<engine::IRastr> rastr;
  try {
    rastr = rastr::RastrEngine::create_workspace();
  } catch (const std::exception& e) {
    const std::string error = to_user_message(e);
    VLOG_ERROR(rastr_template_service_logger(), "Не удалось создать Astra.Rastr: {}", error);
    // Without a workspace no target can run, so each result gets the same error and keeps ok
    // false.
    for (TargetResult& result : results) result.error = error;
    return results;
  }
  for (TargetResult& result : results) {
    try {
      configure_target(*rastr, result);
    } catch (const std::exception& e) {
      // Only this target is marked failed; the loop goes on with the same workspace.
      result.ok = false;
      result.error = to_user_message(e);
      VLOG_ERROR(rastr_template_service_logger(), "Настройка шаблонов {}: {}", result.label(), result.error);
    }
  }
  return results;
}

std::string RastrTemplateService::build_report(const std::vector<TargetResult>& results) {
  if (results.empty()) return "Не выбрано ни одного шаблона.";
  std::vector<std::string> lines;
  for (const TargetResult& result : results)
    lines.push_back(result.ok ? fmt::format("✔ {}: добавлено полей — {}.", result.label(), result.added_count())
                              : fmt::format("✖ {}: ошибка — {}", result.label(), result.error));
  return text::join(lines, "\n");
}

}  // namespace velto
