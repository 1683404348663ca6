/*
 * Copies a list of files one at a time, saving each existing target before replacing it and
 * recording a step for each. When something throws, the recorded steps are undone from last to
 * first and the error comes back in the result instead of as an exception. The backup copies stay
 * on disk in both cases.
 */
#include "infrastructure/update/release_copy.h"

#include <system_error>

#include "core/error/error.h"
#include "core/error/system_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/update/contained_path.h"
#include "infrastructure/update/replacing_copy.h"

namespace velto::update {
namespace {

const std::shared_ptr<spdlog::logger>& release_copy_logger() {
  static const auto instance = log::get("velto.infrastructure.update.release_copy");
  return instance;
}

namespace stdfs = std::filesystem;

struct Step {
  stdfs::path target;
  stdfs::path backup;  // empty when the file is new
};

// File system errors are logged and the loop goes on, so one file that cannot be restored does not
// keep the others from being restored.
void roll_back(const std::vector<Step>& done) {
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    std::error_code error;
    // A copy that broke off may have left its part file beside the target. The suffix must stay
    // the same as the one in replacing_copy.
    stdfs::path partial = step->target;
    partial += ".update-part";
    stdfs::remove(partial, error);
    if (step->backup.empty()) {
      if (stdfs::exists(step->target, error)) stdfs::remove(step->target, error);
    } else {
      try {
        replacing_copy(step->backup, step->target);
      } catch (const stdfs::filesystem_error& e) {
        error = e.code();
      }
    }
    if (error) VLOG_ERROR(release_copy_logger(), "Не удалось восстановить {}: {}", text::path_text(step->target), error_code_text(error));
  }
}

// Names are given relative to `root`, because the copy loop joins each one to three different
// folders.
std::vector<std::string> all_files(const stdfs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : stdfs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(text::path_text(entry.path().lexically_relative(root)));
  }
  return files;
}

}  // namespace

ReleaseCopyResult copy_release_files(const stdfs::path& source_root, const stdfs::path& target_dir,
                                     std::vector<std::string> relative_files, const stdfs::path& backup_dir) {
  std::vector<Step> done;
  // The file being worked on, for the error text. It is still empty when listing the source folder
  // itself fails.
  std::string current;
  try {
    if (relative_files.empty()) relative_files = all_files(source_root);
    for (const std::string& relative : relative_files) {
      current = relative;
      const auto source = contained_path(source_root, relative);
      const auto target = contained_path(target_dir, relative);
      const auto backup = contained_path(backup_dir, relative);
      if (!source || !target || !backup) throw ValueError("Недопустимый путь: " + relative);
      if (!stdfs::is_regular_file(*source)) throw FileNotFoundError("Нет файла в обновлении: " + relative);
      Step step{*target, {}};
      if (stdfs::exists(*target)) {
        // If the backup fails, the target is still untouched and no step has been recorded, so the
        // rollback leaves this file alone.
        replacing_copy(*target, *backup);
        step.backup = *backup;
      }
      // Recorded before the copy: a copy that fails halfway is undone as well.
      done.push_back(step);
      replacing_copy(*source, *target);
    }
  } catch (const std::exception& e) {
    const std::string error = current + ": " + e.what();
    VLOG_ERROR(release_copy_logger(), "Ошибка копирования файлов обновления, откат: {}", error);
    roll_back(done);
    return {false, error};
  }
  VLOG_INFO(release_copy_logger(), "Скопировано файлов обновления: {}", relative_files.size());
  return {true, {}};
}

}  // namespace velto::update
