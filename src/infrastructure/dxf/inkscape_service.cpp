/*
 * Builds Inkscape command lines and runs them as a child process, taking exit status 0 as the only
 * sign of success. The config settles the executable's path once, at construction, and raises when
 * there is none; the converter afterwards just reads it. Both conversions check that their SVG
 * files exist, put together an argument list and pass it to one shared runner. The runner logs the
 * outcome and turns a failed run into false.
 */
#include "infrastructure/dxf/inkscape_service.h"

#include <vector>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/process/external_program.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"

namespace velto::dxf {
namespace {

auto inkscape_service_logger() {
  static auto log = log::get("velto.infrastructure.dxf.inkscape_service");
  return log;
}

constexpr const char* kOperation = "SVG -> EMF";

void log_inkscape_exception(const std::exception& e) {
  VLOG_ERROR(inkscape_service_logger(), "Inkscape {}: исключение - {}\n{}", kOperation, e.what(), format_traceback(e));
}

// One run of Inkscape with its outcome logged; never raises. `success_note` follows "успешно" in the log.
bool run_inkscape(const std::vector<std::string>& argv, std::chrono::seconds timeout, const std::string& success_note) {
  // A std::exception raised by the run ends as false with a log entry, just like a failed run.
  try {
    VLOG_DEBUG(inkscape_service_logger(), "Выполнение команды Inkscape: {}", text::join(argv, " "));
    const process::ProgramRun run = process::run_program(argv, timeout);
    // Tested before the exit code, because the lines below dereference exit_code without a check
    // of their own.
    if (run.timed_out()) {
      VLOG_ERROR(inkscape_service_logger(), "Inkscape {}: превышено время ожидания ({}s)", kOperation, timeout.count());
      return false;
    }
    if (*run.exit_code == 0) {
      VLOG_INFO(inkscape_service_logger(), "Inkscape {}: успешно{}", kOperation, success_note);
      return true;
    }
    VLOG_ERROR(inkscape_service_logger(), "Inkscape {}: ошибка (код {})", kOperation, *run.exit_code);
    // Inkscape's own error text is logged at error level, its ordinary output at debug level only;
    // blank streams leave no entry.
    if (!text::strip(run.errors).empty()) VLOG_ERROR(inkscape_service_logger(), "Stderr: {}", text::strip(run.errors));
    if (!text::strip(run.output).empty()) VLOG_DEBUG(inkscape_service_logger(), "Stdout: {}", text::strip(run.output));
    return false;
  } catch (const std::exception& e) {
    log_inkscape_exception(e);
    return false;
  }
}

}  // namespace

InkscapeConfig::InkscapeConfig(const std::string& inkscape_path) {
  // Blanks are stripped first, so a path of blanks alone counts as empty and leads to the search
  // path.
  const std::string_view given = text::strip(inkscape_path);
  if (!given.empty()) {
    path_ = text::to_path(given);
    // With an error code, a path that cannot be examined counts as no regular file and ends in the
    // same FileNotFoundError. A wrong path raises; it does not fall back to the search path.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path_, error))
      throw FileNotFoundError("Inkscape не найден по пути: " + std::string(given));
    return;
  }
  const auto found = process::find_on_search_path("inkscape");
  if (!found)
    throw FileNotFoundError(std::string("Проверьте путь к Inkscape.exe в настройках (вкладка общие). Скачать "
                                        "Inkscape.exe: ") +
                            kInkscapeDownloadUrl + " или " + kInkscapePortableDownloadUrl);
  path_ = *found;
}

bool InkscapeConverter::svg_to_emf(const std::filesystem::path& svg_path, const std::filesystem::path& emf_path,
                                   std::chrono::seconds timeout) const {
  std::error_code exists_error;
  if (!std::filesystem::is_regular_file(svg_path, exists_error)) {
    VLOG_ERROR(inkscape_service_logger(), "SVG файл не найден: {}", text::path_text(svg_path));
    return false;
  }
  // A negative time-out is replaced as well as zero.
  if (timeout.count() <= 0) timeout = std::chrono::seconds(TIMEOUT_SECONDS);
  // std::filesystem::absolute can throw while the arguments are being built, before the runner's
  // own try block is entered.
  try {
    // Absolute paths: a file name starting with "-" cannot pass for an option.
    return run_inkscape({text::path_text(config_.path()), "--export-type=emf",
                         "--export-filename=" + text::path_text(std::filesystem::absolute(emf_path)),
                         text::path_text(std::filesystem::absolute(svg_path))},
                        timeout, "");
  } catch (const std::exception& e) {
    log_inkscape_exception(e);
    return false;
  }
}

bool InkscapeConverter::batch_svg_to_emf(const std::vector<std::filesystem::path>& svg_paths,
                                         std::chrono::seconds timeout) const {
  // No --export-filename here: one name could not serve several pictures.
  std::vector<std::string> argv = {text::path_text(config_.path()), "--export-type=emf"};
  for (const auto& svg_path : svg_paths) {
    std::error_code exists_error;
    if (!std::filesystem::is_regular_file(svg_path, exists_error)) {
      VLOG_ERROR(inkscape_service_logger(), "SVG файл не найден: {}", text::path_text(svg_path));
      // One missing SVG ends the batch before Inkscape starts, so none of the pictures is
      // converted.
      return false;
    }
    argv.push_back(text::path_text(std::filesystem::absolute(svg_path)));
  }
  // Without pictures there is nothing to run, and that counts as success.
  if (svg_paths.empty()) return true;
  if (timeout.count() <= 0) timeout = std::chrono::seconds(TIMEOUT_SECONDS);
  // Five seconds more per picture: 10 pictures with the default give 60 + 50 = 110 s. The default
  // must be put in first, or a time-out of 0 would become 50 s here.
  timeout += std::chrono::seconds(5 * static_cast<long>(svg_paths.size()));
  return run_inkscape(argv, timeout, " (" + std::to_string(svg_paths.size()) + " рис.)");
}

}  // namespace velto::dxf
