/*
 * Builds the text of the update script from a plan and, on Windows, writes it into the update's
 * temporary folder. Each value from the plan is checked or escaped before it enters a line, since
 * the command interpreter would otherwise read parts of it as syntax. The copying itself is left
 * to the new release's program, started with the arguments that apply_update_if_requested reads.
 */
#include "infrastructure/update/bat_generator.h"

#include <string_view>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/regex.h"
#include "core/text/strings.h"

namespace velto::update {
namespace {

// Used only in the Windows branch of generate, hence the attribute: other systems would warn of an
// unused function.
[[maybe_unused]] const std::shared_ptr<spdlog::logger>& logger() {
  static const auto instance = log::get("velto.infrastructure.update.bat_generator");
  return instance;
}

// A Windows path without a trailing separator, refused when the command interpreter could read
// anything in it as syntax.
std::string bat_path(const std::filesystem::path& path) {
  // Trailing separators go because script_lines adds its own before file names: "C:\rel\" becomes
  // "C:\rel", while the 3 characters of a root such as "C:\" stay.
  std::string text = text::replace(text::path_text(path), "/", "\\");
  while (text.size() > 3 && text.ends_with('\\')) text.pop_back();
  for (const char c : text) {
    // Quotes around a path do not stop % from being expanded, so such a path is refused rather
    // than quoted. The cast keeps the UTF-8 bytes of Cyrillic letters from counting as control
    // characters.
    if (c == '%' || c == '"' || c == '^' || c == '!' || static_cast<unsigned char>(c) < 0x20) {
      throw ValueError("Недопустимый символ в пути для bat-скрипта: " + text);
    }
  }
  return text;
}

// Text for an unquoted echo: the interpreter's operators, the parentheses of the block around it
// included, escaped with ^ (which bat_path refuses, so it never stands in the text itself).
std::string echo_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // "D:\Apps (x86)" becomes "D:\Apps ^(x86^)"; a bare ")" would close the else block of the
    // script early.
    if (std::string_view("&|<>()").find(c) != std::string_view::npos) out += '^';
    out += c;
  }
  return out;
}

// The script ends by deleting this folder with all its contents, so only a direct child of the
// system's temporary folder with the update's prefix is let through.
void check_temp_dir(const std::filesystem::path& temp_dir) {
  std::error_code error;
  const auto system_temp = std::filesystem::weakly_canonical(std::filesystem::temp_directory_path(error));
  // Links and ".." are resolved on both sides before comparing, so "velto_update_1\..\other" is
  // judged as "other" and refused.
  const auto folder = std::filesystem::weakly_canonical(temp_dir, error);
  if (folder.parent_path() != system_temp || !text::path_text(folder.filename()).starts_with("velto_update_")) {
    throw ValueError("Временная папка обновления не создана программой: " + text::path_text(temp_dir));
  }
}

}  // namespace

std::vector<std::string> BatGenerator::script_lines(const BatPlan& plan) {
  static const text::Regex exe_pattern(R"([A-Za-z0-9._-]+\.exe)");
  // The name enters the script without escaping, also in places without quotes, so the whole of it
  // must match; blanks and operators do not.
  if (!exe_pattern.full_match(plan.exe_name)) throw ValueError("Недопустимое имя программы: " + plan.exe_name);
  check_temp_dir(plan.temp_dir);
  const std::string temp = bat_path(plan.temp_dir);
  const std::string target = bat_path(plan.target_dir);
  // Without a release root of its own, the plan's temporary folder serves as the root.
  const std::string source = bat_path(plan.source_dir.value_or(plan.temp_dir));
  const std::string backup = bat_path(plan.backup_dir);
  const std::string& exe = plan.exe_name;
  // The order must stay that of apply_update_if_requested: release root, installation, backup
  // folder, then the optional list.
  std::string copy = "\"" + source + "\\" + exe + "\" " + APPLY_SWITCH + " \"" + source + "\" \"" + target + "\" \"" +
                     backup + "\"";
  // The list travels as a file, so the command line does not grow with the number of files.
  if (!plan.files.empty()) copy += " \"" + temp + "\\" + FILE_LIST_NAME + "\"";
  // The order of the steps matters. The code page is set to UTF-8 before any Russian text is
  // echoed. "if errorlevel 1" holds for exit codes of 1 and above, so a failed copy ends the
  // script before the restart and the cleanup. The temporary folder goes only after the copy,
  // which reads the list and possibly the release from it.
  return {
      "@echo off",
      "chcp 65001 >nul",
      "echo Обновление Вельто...",
      "echo.",
      "",
      "REM Ожидание завершения основного процесса",
      "timeout /t 2 /nobreak >nul",
      "",
      "REM Копирование файлов",
      plan.files.empty() ? "echo Копирование файлов..." : "echo Копирование " + std::to_string(plan.files.size()) + " файлов...",
      // The new release's program copies, keeping every replaced file and restoring them all on a failure.
      copy,
      "if errorlevel 1 (",
      "    echo ОШИБКА: Не удалось скопировать файлы",
      "    pause",
      "    exit /b 1",
      ")",
      "",
      "REM Перезапуск приложения",
      "echo Запуск приложения...",
      "set \"EXE_PATH=" + target + "\\" + exe + "\"",
      "if not exist \"%EXE_PATH%\" (",
      "    for /r \"" + target + "\" %%F in (" + exe + ") do (",
      "        set \"EXE_PATH=%%F\"",
      "        goto :run_app",
      "    )",
      ")",
      ":run_app",
      "if exist \"%EXE_PATH%\" (",
      "    start \"\" \"%EXE_PATH%\"",
      ") else (",
      "    echo ОШИБКА: Файл " + exe + " не найден в " + echo_text(target),
      "    pause",
      "    exit /b 1",
      ")",
      "",
      "REM Очистка временных файлов",
      "echo Очистка...",
      "timeout /t 1 /nobreak >nul",
      "rd /s /q \"" + temp + "\"",
      "",
      "REM Самоудаление bat-файла",
      "del \"%~f0\"",
  };
}

std::filesystem::path BatGenerator::generate(const BatPlan& plan) {
#ifndef _WIN32
  (void)plan;
  throw RuntimeError("Обновление через bat-скрипт поддерживается только на Windows.");
#else
  try {
    // Runs first because it validates the plan: a refused plan leaves no files behind.
    const auto lines = script_lines(plan);
    const std::filesystem::path bat = plan.temp_dir / FILE_NAME;
    if (!plan.files.empty()) {
      // One path per line, as the reading side splits it; blank lines are skipped there, so the
      // closing line break adds no entry. Written before the script that names it.
      fs::write_file_atomically(plan.temp_dir / FILE_LIST_NAME, text::join(plan.files, "\n") + "\n");
    }
    fs::write_file_atomically(bat, "\xEF\xBB\xBF" + text::join(lines, "\r\n") + "\r\n");
    if (plan.files.empty())
      VLOG_INFO(logger(), "Создан bat-скрипт: {}", text::path_text(bat));
    else
      VLOG_INFO(logger(), "Создан bat-скрипт с {} файлами: {}", plan.files.size(), text::path_text(bat));
    return bat;
  } catch (const std::exception& e) {
    VLOG_ERROR(logger(), "Ошибка создания bat-скрипта: {}", e.what());
    // Logged here and passed on, so the caller still learns that there is no script to start.
    throw;
  }
#endif
}

}  // namespace velto::update
