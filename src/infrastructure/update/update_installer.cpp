/*
 * Unpacks a release archive and either leaves it as a separate installation or prepares a batch
 * file that replaces the running one. Both ways share the same steps: extract, find the real root
 * of the unpacked tree, check it against the manifest, and only then copy settings or plan the
 * replacement. The new-folder way extracts straight into its destination, while the in-place way
 * works in a temporary folder and leaves the replacing to the batch process. Cancellation is
 * polled between the steps and handed to the extraction. Exceptions end in a log entry, a clean-up
 * and a false result, so callers see no difference between a cancellation and a failure.
 */
#include "infrastructure/update/update_installer.h"

#include <algorithm>
#include <random>
#include <system_error>
#include <vector>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/paths.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/source_tree.h"
#include "infrastructure/update/archive_address.h"
#include "infrastructure/update/bat_generator.h"
#include "infrastructure/update/manifest_handler.h"
#include "infrastructure/update/replacing_copy.h"
#include "infrastructure/update/safe_zip_extract.h"
#include "infrastructure/update/update_errors.h"
#include "infrastructure/update/version_comparator.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velto::update {
namespace {

const std::shared_ptr<spdlog::logger>& update_installer_logger() {
  static const auto instance = log::get("velto.infrastructure.update.update_installer");
  return instance;
}

namespace stdfs = std::filesystem;

void tell(const StatusCallback& status, const std::string& text) {
  if (status) status(text);
}

bool asked_to_stop(const CancelTest& cancelled) { return cancelled && cancelled(); }

// Best effort: a missing settings file is passed over, and a failed copy is only logged, so the
// new installation still succeeds without the user's settings.
void copy_settings_files(const InstallContext& context, const stdfs::path& folder) {
  const stdfs::path settings = context.base_dir / std::string(NameFile::SETTINGS);
  std::error_code error;
  if (!stdfs::is_regular_file(settings, error)) return;
  const std::string name(NameFile::SETTINGS);
  try {
    replacing_copy(settings, folder / name);
    // The copy takes over the modification time of the original, so it does not look freshly
    // edited.
    stdfs::last_write_time(folder / name, stdfs::last_write_time(settings));
    VLOG_INFO(update_installer_logger(), "Скопирован файл настроек: {}", name);
  } catch (const std::exception& e) {
    VLOG_WARN(update_installer_logger(), "Не удалось скопировать {}: {}", name, e.what());
  }
}

// Saves the settings file, not the program files. A failure is logged and the update goes on, so
// later steps must not assume that the backup exists.
void create_backup(const InstallContext& context) {
  const stdfs::path backup = context.base_dir / UpdateInstaller::BACKUP_DIR_NAME;
  try {
    stdfs::create_directories(backup);
    const stdfs::path settings = context.base_dir / std::string(NameFile::SETTINGS);
    if (stdfs::is_regular_file(settings))
      replacing_copy(settings, backup / std::string(NameFile::SETTINGS));
    VLOG_INFO(update_installer_logger(), "Backup создан: {}", text::path_text(backup));
  } catch (const std::exception& e) {
    VLOG_WARN(update_installer_logger(), "Не удалось создать backup: {}", e.what());
  }
}

// A fresh private folder "velto_update_…" in the system's temporary folder.
stdfs::path make_temp_dir() {
  std::random_device random;
  const stdfs::path base = stdfs::temp_directory_path();
  for (int attempt = 0; attempt < 16; ++attempt) {
    const stdfs::path candidate = base / ("velto_update_" + std::to_string(random()));
    // create_directory answers false when the folder already exists, so a folder made by someone
    // else is never adopted; another number is tried instead. Other failures throw.
    if (stdfs::create_directory(candidate)) {
      // Access is narrowed to the owner before anything is unpacked, so on systems with such
      // permissions other users cannot alter the files between the manifest check and their use.
      stdfs::permissions(candidate, stdfs::perms::owner_all, stdfs::perm_options::replace);
      return candidate;
    }
  }
  throw OSError("Не удалось создать временную папку обновления");
}

// An empty path means that no folder was made yet, which lets the error handlers call this
// unconditionally. Deletion errors are dropped, so clean-up does not throw from a handler.
void remove_dir(const stdfs::path& folder) {
  std::error_code error;
  if (!folder.empty()) stdfs::remove_all(folder, error);
}

// The unpacked tree must be what the manifest says before anything of it is used.
void verify_against_manifest(const std::optional<Manifest>& manifest, const stdfs::path& root) {
  // Without a manifest there is nothing to compare and the tree is accepted as it is. The
  // exception sends both install methods to their clean-up.
  if (manifest && !ManifestHandler::verify_files(*manifest, root)) {
    throw ArchiveFormatError("Распакованные файлы не совпадают с манифестом");
  }
}

// A cancellation raised during the work is the user's choice and is logged as information. Archive
// format errors fall to the last branch, since they belong to neither of the first two groups.
void log_failure(const std::exception& e) {
  if (dynamic_cast<const UpdateCancelledError*>(&e) != nullptr) {
    VLOG_INFO(update_installer_logger(), "Ошибка распаковки архива: {}", e.what());
  } else if (dynamic_cast<const OSError*>(&e) != nullptr || dynamic_cast<const stdfs::filesystem_error*>(&e) != nullptr ||
             dynamic_cast<const FileNotFoundError*>(&e) != nullptr) {
    VLOG_ERROR(update_installer_logger(), "Ошибка файловой системы: {}", e.what());
  } else {
    VLOG_ERROR(update_installer_logger(), "Неожиданная ошибка при установке: {}", e.what());
  }
}

// Needs at least one name, each ending in a four-character extension such as ".exe".
// "Velto_1.10.0.exe" is read as 1.10.0 and beats "Velto_1.9.0.exe", which plain text order would
// put last.
std::string highest_version_name(std::vector<std::string> names) {
  // By PEP 440 order of the version in the name; names without one sort by text before them.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto version_of = [](const std::string& name) {
      std::string stem = name.substr(0, name.size() - 4);
      const auto underscore = stem.rfind('_');
      return VersionComparator::parse(underscore == std::string::npos ? stem : stem.substr(underscore + 1));
    };
    const auto va = version_of(a);
    const auto vb = version_of(b);
    if (va && vb) {
      const int c = VersionComparator::order(*va, *vb);
      // Versions that compare equal, such as 1.0 and 1.0.0, fall through to text order, so the
      // result does not depend on the order in which the folder was listed.
      if (c != 0) return c < 0;
    } else if (va.has_value() != vb.has_value()) {
      return !va.has_value();
    }
    return a < b;
  });
  return names.back();
}

#ifdef _WIN32
// The command interpreter runs the batch file in a console of its own; nothing waits for it.
void start_detached_console(const stdfs::path& bat) {
  // CreateProcessW may write into its command line, so it must be a modifiable buffer and not a
  // literal. The quotes keep a path with spaces in one piece.
  std::wstring command = L"cmd.exe /c \"" + bat.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &startup,
                      &process)) {
    throw OSError("Не удалось запустить bat-скрипт: " + text::path_text(bat));
  }
  // Closing the handles only gives up this program's references; the started process keeps
  // running.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}
#endif

}  // namespace

// From a source tree the executable's name stays empty, which the restart rules take as a sign to
// use their default name.
InstallContext InstallContext::current() {
  InstallContext context;
  context.base_dir = PATHS.base_dir();
  if (running_from_source_tree()) {
    context.install_dir = context.base_dir;
  } else {
    context.install_dir = executable_path().parent_path();
    context.running_executable = text::path_text(executable_path().filename());
  }
  return context;
}

// A blank or absent name falls back to the archive's own stem. Only known archive endings are cut,
// so "Velto_2.0.zip" becomes "Velto_2.0", while a plain "Velto_2.0" keeps its ".0", which a
// general extension cut would lose. The result is not yet checked as a folder name;
// install_to_new_folder does that.
std::string UpdateInstaller::resolve_install_folder_name(const stdfs::path& archive, const std::optional<std::string>& name) {
  const std::string trimmed = name ? std::string(text::strip(*name)) : std::string();
  if (trimmed.empty()) return text::path_text(archive.stem());
  const std::string lower = text::ascii_lower(trimmed);
  // Double endings are tested first because the extension of a path is just its last part, ".gz"
  // for "a.tar.gz". The lower-case copy has the same length, so the cut fits the original
  // spelling.
  for (const char* ending : {".tar.gz", ".tar.xz", ".tar.bz2"})
    if (lower.ends_with(ending)) return trimmed.substr(0, trimmed.size() - std::string_view(ending).size());
  const stdfs::path last = text::to_path(trimmed).filename();
  const std::string extension = text::ascii_lower(text::path_text(last.extension()));
  if (extension == ".7z" || extension == ".rar" || extension == ".zip") return text::path_text(last.stem());
  return text::path_text(last);
}

// Some archives wrap everything in one top folder. The folder itself wins when it holds the
// internal directory; otherwise a sole subfolder is taken if it holds that directory or an
// executable. In doubt the given folder is returned, and an unreadable one counts as having no
// subfolders.
stdfs::path UpdateInstaller::resolve_extracted_source_dir(const stdfs::path& folder) {
  std::error_code error;
  if (stdfs::is_directory(folder / std::string(INTERNAL_DIR_NAME), error)) return folder;
  std::vector<stdfs::path> subfolders;
  for (const auto& entry : stdfs::directory_iterator(folder, error))
    if (entry.is_directory()) subfolders.push_back(entry.path());
  // With two or more subfolders there is no single wrapper to step into. Loose files beside a sole
  // subfolder do not matter.
  if (subfolders.size() != 1) return folder;
  const stdfs::path& only = subfolders.front();
  if (stdfs::is_directory(only / std::string(INTERNAL_DIR_NAME), error)) {
    VLOG_INFO(update_installer_logger(), "Обнаружен вложенный корень архива: {}", text::path_text(only));
    return only;
  }
  for (const auto& entry : stdfs::directory_iterator(only, error)) {
    if (entry.is_regular_file() && text::ascii_lower(text::path_text(entry.path().extension())) == ".exe") {
      VLOG_INFO(update_installer_logger(), "Обнаружен вложенный корень архива (по exe): {}", text::path_text(only));
      return only;
    }
  }
  return folder;
}

std::string UpdateInstaller::resolve_executable_name_for_restart(const stdfs::path& root,
                                                                const std::string& running_executable) {
#ifdef _WIN32
  return windows_restart_name(root, running_executable);
#else
  (void)root;
  return running_executable.empty() ? "velto" : running_executable;
#endif
}

std::string UpdateInstaller::windows_restart_name(const stdfs::path& root, const std::string& running_executable) {
  const std::string running = running_executable.empty() ? "velto.exe" : running_executable;
  std::error_code error;
  // Keeping the running name, when the release has it, lets existing shortcuts to that file go on
  // working.
  if (stdfs::is_regular_file(root / running, error)) return running;
  std::vector<std::string> named;
  std::vector<std::string> any;
  for (const auto& entry : stdfs::directory_iterator(root, error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = text::path_text(entry.path().filename());
    if (text::ascii_lower(text::path_text(entry.path().extension())) != ".exe") continue;
    // The extension is matched in any case, but the "Velto_" prefix must match exactly. A release
    // with "helper.exe" and "Velto_1.1.exe" therefore starts the latter, whatever version the
    // other name carries.
    any.push_back(name);
    if (name.starts_with("Velto_")) named.push_back(name);
  }
  if (!named.empty()) return highest_version_name(named);
  if (!any.empty()) return highest_version_name(any);
  // A last resort that is returned without checking that such a file exists.
  return "velto.exe";
}

bool UpdateInstaller::install_to_new_folder(const stdfs::path& archive, const stdfs::path& parent,
                                            const std::optional<std::string>& folder_name, const StatusCallback& status,
                                            const CancelTest& cancelled, const std::optional<Manifest>& manifest,
                                            const InstallContext& context) {
  stdfs::path made_dir;
  try {
    const std::string name = resolve_install_folder_name(archive, folder_name);
    // The folder is made inside the parent, never beside or above it.
    if (!is_plain_file_name(name)) throw ValueError("Недопустимое имя папки установки: «" + name + "»");
    const stdfs::path install_dir = parent / text::to_path(name);
    VLOG_INFO(update_installer_logger(), "Установка в новую папку: base={}, install_dir={}", text::path_text(parent),
              text::path_text(install_dir));
    std::error_code error;
    // Remembered only when the folder did not exist before, so the error handler never deletes a
    // folder the user already had. This has to be noted before create_directories makes the two
    // cases look alike.
    if (!stdfs::exists(install_dir, error)) made_dir = install_dir;
    stdfs::create_directories(install_dir);
    if (asked_to_stop(cancelled)) {
      VLOG_INFO(update_installer_logger(), "Установка в новую папку отменена до распаковки");
      return false;
    }
    tell(status, "Распаковка архива...");
    extract_zip_safely(archive, install_dir, cancelled);
    if (asked_to_stop(cancelled)) {
      VLOG_INFO(update_installer_logger(), "Установка в новую папку отменена после распаковки");
      return false;
    }
    // The root may lie one level below install_dir. Both the manifest check and the settings copy
    // work from it, so the settings land beside the program files.
    const stdfs::path root = resolve_extracted_source_dir(install_dir);
    verify_against_manifest(manifest, root);
    tell(status, "Копирование настроек...");
    // Copied after the check, because a user's settings file placed earlier could differ from what
    // the manifest lists and make a good archive fail.
    copy_settings_files(context, root);
    if (asked_to_stop(cancelled)) {
      VLOG_INFO(update_installer_logger(), "Установка в новую папку отменена после копирования настроек");
      return false;
    }
    VLOG_INFO(update_installer_logger(), "Установка завершена: {}", text::path_text(install_dir));
    tell(status, "Установка завершена");
    return true;
  } catch (const std::exception& e) {
    // A refused or damaged archive, or one that failed to unpack, leaves no folder of its own behind.
    log_failure(e);
    remove_dir(made_dir);
    return false;
  }
}

bool UpdateInstaller::install_in_place(const stdfs::path& archive, const std::optional<Manifest>& manifest,
                                       const StatusCallback& status, const CancelTest& cancelled,
                                       const InstallContext& context) {
  // Declared outside the try block so the handler can remove it; it stays empty if making the
  // folder fails.
  stdfs::path temp_dir;
  try {
    VLOG_INFO(update_installer_logger(), "Установка обновления на месте");
    temp_dir = make_temp_dir();
    VLOG_INFO(update_installer_logger(), "Временная директория: {}", text::path_text(temp_dir));
    if (asked_to_stop(cancelled)) {
      VLOG_INFO(update_installer_logger(), "Обновление на месте отменено до распаковки");
      remove_dir(temp_dir);
      return false;
    }
    tell(status, "Распаковка архива...");
    extract_zip_safely(archive, temp_dir, cancelled);
    if (asked_to_stop(cancelled)) {
      VLOG_INFO(update_installer_logger(), "Обновление на месте отменено после распаковки");
      remove_dir(temp_dir);
      return false;
    }
    const stdfs::path root = resolve_extracted_source_dir(temp_dir);
    verify_against_manifest(manifest, root);
    // Picked from the checked tree, not from the current installation, because the release may
    // name its executable differently.
    const std::string exe_name = resolve_executable_name_for_restart(root, context.running_executable);
    tell(status, "Создание резервной копии...");
    create_backup(context);
    // The last chance to cancel. Up to here the program files in install_dir are untouched; once
    // the batch file starts, this method can no longer stop it.
    if (asked_to_stop(cancelled)) {
      VLOG_INFO(update_installer_logger(), "Обновление на месте отменено после создания backup");
      remove_dir(temp_dir);
      return false;
    }
#ifndef _WIN32
    (void)exe_name;
    VLOG_WARN(update_installer_logger(), "Обновление на месте поддерживается только на Windows.");
    remove_dir(temp_dir);
    return false;
#else
    tell(status, "Подготовка обновления...");
    // The plan refers to the temporary folder and the root inside it, so the success path leaves
    // that folder in place: the batch process still needs the files after this method returns.
    BatPlan plan{temp_dir, context.install_dir, root, exe_name, context.base_dir / BACKUP_DIR_NAME, {}};
    if (manifest) {
      const auto [changed, size] = ManifestHandler::compare_with_local(*manifest, context.install_dir);
      // Only files that differ from the installed ones are listed: 3 changed out of 200 give 3
      // paths. When none differ, all 200 are listed, and without a manifest the list stays empty.
      for (const FileInfo& file : changed.empty() ? manifest->files : changed) plan.files.push_back(file.path);
    }
    const stdfs::path bat = BatGenerator::generate(plan);
    tell(status, "Запуск обновления...");
    VLOG_INFO(update_installer_logger(), "Запуск bat-скрипта: {}", text::path_text(bat));
    start_detached_console(bat);
    VLOG_INFO(update_installer_logger(), "Bat-скрипт запущен, завершение приложения");
    // True means that the batch process was started, not that the files are already replaced.
    return true;
#endif
  } catch (const std::exception& e) {
    log_failure(e);
    // Reached only when the batch process was not started, so nothing else is using the unpacked
    // files.
    remove_dir(temp_dir);
    return false;
  }
}

}  // namespace velto::update
