/*
 * Turns the outcomes of the first-start copy into a message for the user and into log records.
 * Both take the reason for an uncopied file from why_not, so dialog and log agree, and all_copied
 * lets the caller choose the kind of dialog.
 */
#include "infrastructure/config/first_start/support_copy_report.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& support_copy_logger() {
  static const auto instance = log::get("velto.infrastructure.config.first_start.support_copy_report");
  return instance;
}

std::string why_not(const SupportCopyOutcome& file) {
  // copy_one leaves the reason empty for a file that is not shipped, so fixed text stands in for
  // it.
  return file.result == SupportCopyResult::not_shipped ? "нет в поставке" : file.reason;
}

}  // namespace

bool SupportCopyReport::all_copied() const {
  // all_of is true for an empty list, so a report with neither files nor error counts as fully
  // copied.
  return error.empty() &&
         std::all_of(files.begin(), files.end(), [](const auto& file) { return file.result == SupportCopyResult::copied; });
}

std::string support_copy_message(const SupportCopyReport& report) {
  // An overall error replaces both lists, even if the report already holds outcomes.
  if (!report.error.empty()) return "Файлы для работы программы не скопированы в папку Documents\\RastrWin3: " + report.error;
  const std::string folder = text::path_text(report.folder);
  std::string copied;
  std::string missed;
  for (const SupportCopyOutcome& file : report.files) {
    if (file.result == SupportCopyResult::copied)
      copied += "\n  " + file.target;
    else
      missed += "\n  " + file.target + " — " + why_not(file);
  }
  // Tested first, so an empty report gets this heading with nothing under it.
  if (missed.empty()) return "Скопированы файлы в папку " + folder + ":" + copied;
  if (copied.empty()) return "Ни один файл не скопирован в папку " + folder + ":" + missed;
  return "Скопированы файлы в папку " + folder + ":" + copied + "\n\nНе скопированы:" + missed;
}

// Does not log report.error, which copy_support_files has already logged.
void log_support_copy(const SupportCopyReport& report) {
  const std::string folder = text::path_text(report.folder);
  for (const SupportCopyOutcome& file : report.files) {
    if (file.result == SupportCopyResult::copied)
      VLOG_INFO(support_copy_logger(), "Скопирован файл в папку {}: {}", folder, file.target);
    else
      VLOG_WARN(support_copy_logger(), "Не скопирован файл в папку {}: {} — {}", folder, file.target, why_not(file));
  }
}

}  // namespace velto
