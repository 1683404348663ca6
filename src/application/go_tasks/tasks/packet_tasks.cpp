/*
 * Runs saved task files as nested runs. The file panel passes one path and the folder panel a
 * sorted list, both to run_task_from_path, which checks for a stop, takes the module mark from the
 * extension, loads the task and hands it to run_nested_task. A nested run can come back here in
 * the same thread, so a thread-local list of running files catches loops and excessive depth.
 */
#include "application/go_tasks/tasks/packet_tasks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "application/go_tasks/tasks/nested_task_run.h"
#include "application/go_tasks/tasks/panel_text.h"
#include "core/error/error.h"
#include "core/fs/resolved_path.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/config/module_config.h"
#include "infrastructure/ui/dialogs.h"
#include "vocabulary/constants/panels/keys_model_source.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const auto& packet_tasks_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.packet_tasks");
  return log;
}

// The task files of the batch runs now going on in this thread, outermost first.
thread_local std::vector<stdfs::path> running_task_files;

// Keeps a task file on the list while it runs.
class RunningTaskFile {
 public:
  // Resolved paths are compared, so two spellings of one file count as the same. The push comes
  // after both checks: a constructor that throws gets no destructor call, so an earlier push would
  // leave an entry nobody pops.
  explicit RunningTaskFile(const stdfs::path& path) {
    const stdfs::path resolved = fs::resolved_path(path);
    if (std::find(running_task_files.begin(), running_task_files.end(), resolved) != running_task_files.end())
      throw RuntimeError("Задание " + text::path_text(path) + " запускает само себя (" + chain_text(resolved) +
                         "): повторный запуск отклонён.");
    // With 8 files already on the list, the ninth is refused.
    if (running_task_files.size() >= MAX_NESTED_TASK_DEPTH)
      throw RuntimeError("Задание " + text::path_text(path) + " не запущено: превышена допустимая вложенность "
                         "пакетных заданий (" + std::to_string(MAX_NESTED_TASK_DEPTH) + ").");
    running_task_files.push_back(resolved);
  }
  ~RunningTaskFile() { running_task_files.pop_back(); }
  // A copy would pop an entry it never pushed.
  RunningTaskFile(const RunningTaskFile&) = delete;
  RunningTaskFile& operator=(const RunningTaskFile&) = delete;

 private:
  // If c runs a, a runs b and b runs a again, the text is "c → a → b → a".
  static std::string chain_text(const stdfs::path& again) {
    std::vector<std::string> names;
    for (const auto& file : running_task_files) names.push_back(text::path_text(file.filename()));
    names.push_back(text::path_text(again.filename()));
    return text::join(names, " → ");
  }
};

// The task files a folder batch runs: by extension, so a name merely ending in a mark is not one.
bool is_folder_task_file(const stdfs::path& path) {
  static constexpr std::array<std::string_view, 4> kExtensions{".calc", ".edit", ".tkz", ".static"};
  const std::string extension = text::path_text(path.extension());
  return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

}  // namespace

void GoPacketBase::run_task_from_path(const stdfs::path& path, bool user_data_from_task) {
  if (StoppableThread::check_stopped()) {
    VLOG_INFO(packet_tasks_logger(), "Выполнение задачи отменено пользователем");
    return;
  }
  VLOG_INFO(packet_tasks_logger(), "Выполнение задачи из файла {}", text::path_text(path));
  // For "plan.calc" the extension is ".calc" and the mark "calc".
  std::string module_mark = text::path_text(path.extension());
  if (!module_mark.empty()) module_mark.erase(0, 1);
  // Known before the file is read: a file of no module is not a task to load.
  if (!ALL_MODULES.contains(module_mark)) {
    const std::string message = "Неизвестный тип модуля: " + module_mark;
    VLOG_ERROR(packet_tasks_logger(), "{}", message);
    Dialogs::dialog_ok("Ошибка", message);
    return;
  }
  // Lives to the end of the function, so the file stays listed during the nested run and comes off
  // on an exception too. It precedes the load, so a refused file is not read.
  const RunningTaskFile running(path);
  TaskAll task = TaskAll::load(path);
  // An empty mapping replaces the settings saved in the file.
  if (!user_data_from_task) task.settings = yaml::Node::mapping();
  const std::string end_text = run_nested_task(module_mark, std::move(task));
  VLOG_INFO(packet_tasks_logger(), "Задача из файла {} завершена: {}", text::path_text(path), end_text);
}

bool GoPacketFile::run_not_model() {
  const std::string path = stripped_text(data_panel(), enum_name(KeyPanelFile::PATH_FILE));
  run_task_from_path(text::to_path(path), data_panel().flag(enum_name(KeyPanelFile::SETT_FROM_TASK)));
  return true;
}

bool GoPacketFolder::run_not_model() {
  const stdfs::path folder = text::to_path(stripped_text(data_panel(), enum_name(KeyPanelFolder::PATH_FOlDER)));
  const bool from_task = data_panel().flag(enum_name(KeyPanelFolder::SETT_FROM_TASK));
  std::error_code error;
  // The error_code overload returns false instead of throwing, so a path that cannot be examined
  // ends in the same message.
  if (!stdfs::is_directory(folder, error)) throw FileNotFoundError("Папка не найдена: " + text::path_text(folder));
  std::vector<stdfs::path> task_files;
  // The list is complete before the first run, so files that a task writes into the folder later
  // are not picked up.
  for (const auto& entry : stdfs::directory_iterator(folder))
    if (entry.is_regular_file() && is_folder_task_file(entry.path())) task_files.push_back(entry.path());
  // directory_iterator promises no order. Names compare as text, so "10.calc" runs before
  // "2.calc".
  std::sort(task_files.begin(), task_files.end());
  for (const stdfs::path& task_file : task_files) {
    if (StoppableThread::check_stopped()) {
      VLOG_INFO(packet_tasks_logger(), "Пакетная обработка папки отменена пользователем");
      break;
    }
    // An exception from one file leaves the loop, and the files after it do not run.
    run_task_from_path(task_file, from_task);
  }
  return true;
}

}  // namespace velto
