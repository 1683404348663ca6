/*
 * Copies support files into the RastrWin3 user folder, fills the place-holders of the copied
 * macros, and rewrites test-folder paths inside task files. On Windows first_start goes through
 * offer_support_copy to copy_support_files, whose three steps hand each file to copy_one and
 * gather the outcomes in one report that is logged and shown. update_test_rm_paths comes last and
 * does not depend on the copies or on the user's answer. The folders are fixed at construction and
 * the methods are const, so what they change is on disk, and a failure with one file is mostly
 * recorded while the others go on.
 */
#include "infrastructure/config/first_start/settings_first_start.h"

#include <algorithm>
#include <array>
#include <functional>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/encoding.h"
#include "core/text/path_text.h"
#include "core/text/regex.h"
#include "core/text/strings.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/ui/dialogs.h"
#include "infrastructure/ui/dialogs_port.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const std::shared_ptr<spdlog::logger>& settings_first_start_logger() {
  static const auto instance = log::get("velto.infrastructure.config.first_start.settings_first_start");
  return instance;
}

constexpr std::string_view kTemplatesFolder = "шаблоны";
constexpr std::string_view kToolbarFolder = "toolbar_rastrwin3";
constexpr std::string_view kPatternMacro = "velto изменение шаблона.rbs";
constexpr std::array<std::string_view, 5> kTaskExtensions{".tkz", ".calc", ".edit", ".other", ".static"};

stdfs::path p(std::string_view name) { return text::to_path(name); }

// The macros of the calculation package are CP1251 files.
void replace_in_macro(const stdfs::path& file, std::string_view find, const fs::TextArg& replacement) {
  fs::replace_in_file(file, find, replacement, 1, "cp1251", text::ErrorMode::replace);
}

// One test-task path: the installed test folder joined with what followed "test_rm" in it.
std::string replaced_test_path(std::string_view matched, const std::string& test_folder) {
  // The position found in the lowered copy is used on the original text, so lowering must keep
  // byte offsets, as it does for ASCII and Cyrillic letters in UTF-8. The pattern in
  // rewrite_test_rm_paths guarantees that "test_rm" occurs, hence no check of the result.
  const std::string lowered = text::to_lower(matched);
  const auto at = lowered.rfind("test_rm");
  std::string_view rest = matched.substr(at + std::string_view("test_rm").size());
  while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  rest = text::rstrip(rest);
  // The match was the test folder itself, with or without a closing separator; the answer carries
  // none.
  if (rest.empty()) return test_folder;
  std::string tail(rest);
  // The rest keeps the platform's separator, so the rewritten path opens here.
  const char separator = static_cast<char>(stdfs::path::preferred_separator);
  // With the folder /opt/tests on a system that uses "/", "C:\app\resources\test_rm\a\b.rg2"
  // leaves the tail "a\b.rg2" and becomes "/opt/tests/a/b.rg2".
  for (char& c : tail)
    if (c == '/' || c == '\\') c = separator;
  return test_folder + separator + tail;
}

}  // namespace

std::string rewrite_test_rm_paths(std::string_view content, const stdfs::path& test_folder) {
  // An absolute path (a drive and a separator, or a separator), a run without colons or line breaks,
  // "resources" and "test_rm" between separators, then an optional tail up to a blank, quote or colon.
  // Line breaks end a path: a match across lines would swallow the text between two paths.
  static const text::Regex pattern(R"((?:[A-Za-z]:[\\/]|[\\/])[^:\r\n]*[\\/]resources[\\/]test_rm(?:[\\/][^\s"':]*)?)",
                                   text::kIgnoreCase);
  const std::string folder = text::path_text(test_folder);
  // A callback is needed because each match keeps its own tail; one fixed replacement text could
  // not carry it.
  return pattern.replace_all(content, [&](const text::RegexMatch& match) {
    return replaced_test_path(match.group(), folder);
  });
}

// PATHS is read here once, so an existing object does not follow later changes to it. The empty
// path puts off the RastrWin3 lookup, so construction works without that folder.
SettingsFirstStart::SettingsFirstStart()
    : SettingsFirstStart(PATHS.help_dir(), stdfs::path(), PATHS.test_rm()) {}

SettingsFirstStart::SettingsFirstStart(stdfs::path help_dir, stdfs::path rastrwin3_dir, stdfs::path test_folder)
    : help_dir_(std::move(help_dir)), rastrwin3_dir_(std::move(rastrwin3_dir)), test_folder_(std::move(test_folder)) {
  // The source folders are built from the member help_dir_, because the parameter of similar name
  // has already been moved from.
  support_files_ = {
      {"velto_rg2.xml", help_dir_ / "workspace", "workspace"},
      {"velto_tkz_rst.xml", help_dir_ / "workspace", "workspace"},
      {"velto_form_rst.fm", help_dir_ / "form", "form"},
      {"velto_form_rg2.fm", help_dir_ / "form", "form"},
      {"velto_размер окна графики.rbs", help_dir_, "macro"},
      {"velto_получить_выделенные_элементы_в_виде_строки.rbs", help_dir_, "macro"},
      {"velto_снять_отметку_узлов_ветвей_генераторов.rbs", help_dir_, "macro"},
  };
}

void SettingsFirstStart::first_start() const {
#ifndef _WIN32
  VLOG_INFO(settings_first_start_logger(), "Настройка первого запуска для RastrWin3 пропущена: требуется Windows.");
  // Without an installed dialog port the log record above is the only notice.
  if (const auto port = dialogs::installed()) {
    try {
      // If the posted call runs later, the outer try block has already been left. The lambda
      // therefore catches its own exceptions and holds its own copy of port.
      port->post_to_gui([port] {
        try {
          port->show_info("Первый запуск",
                          "Автоматическое копирование файлов в папку Documents\\RastrWin3 выполняется только в "
                          "Microsoft Windows. На этой системе шаг пропущен.");
        } catch (const std::exception& e) {
          VLOG_WARN(settings_first_start_logger(), "Не удалось показать сообщение о пропуске первого запуска: {}", e.what());
        }
      });
    } catch (const std::exception& e) {
      VLOG_WARN(settings_first_start_logger(), "Не удалось показать сообщение о пропуске первого запуска: {}", e.what());
    }
  }
#else
  offer_support_copy();
#endif
  // Also reached when the user declines the copy, since offer_support_copy then simply returns.
  update_test_rm_paths();
}

void SettingsFirstStart::offer_support_copy() const {
  if (!Dialogs::dialog_yes_no("Настройка программы",
                              "Копировать файлы для работы программы в папку Documents\\RastrWin3\\ "))
    return;
  // Exceptions from the steps come back as report.error, so the user gets a message after a failed
  // copy too.
  const SupportCopyReport report = copy_support_files();
  log_support_copy(report);
  const std::string message = support_copy_message(report);
  if (report.all_copied())
    Dialogs::dialog_ok("Настройка программы", message);
  else
    Dialogs::dialog_ok_alert("Настройка программы", message);
}

SupportCopyReport SettingsFirstStart::copy_support_files() const {
  SupportCopyReport report;
  try {
    // Looked up before the steps: if this raises, the report keeps an empty folder and no files,
    // only the error.
    report.folder = rastrwin3_folder();
    for (const auto step :
         {&SettingsFirstStart::copy_pattern_rbs, &SettingsFirstStart::copy_toolbar, &SettingsFirstStart::copy_files}) {
      // Outcomes are added after a whole step returns. If a later step raises, the outcomes of the
      // finished steps stay in the report and those of the interrupted one are lost.
      auto outcomes = (this->*step)();
      report.files.insert(report.files.end(), outcomes.begin(), outcomes.end());
    }
  } catch (const std::exception& e) {
    VLOG_ERROR(settings_first_start_logger(), "Ошибка копирования файлов в папку RastrWin3: {}", e.what());
    // A non-empty error makes all_copied() false, which selects the alert dialog in
    // offer_support_copy.
    report.error = e.what();
  }
  return report;
}

stdfs::path SettingsFirstStart::rastrwin3_folder() const {
  // Nothing is cached: with an empty rastrwin3_dir_ each call looks the folder up again, and the
  // lookup may raise.
  return rastrwin3_dir_.empty() ? PathManager::get_path_rastrwin3() : rastrwin3_dir_;
}

stdfs::path SettingsFirstStart::target_folder(std::string_view subfolder) const {
  stdfs::path folder = rastrwin3_folder() / p(subfolder);
  std::error_code ec;
  // The error code is dropped and the path is returned either way; copy_one reports the outcome of
  // the copy itself.
  stdfs::create_directories(folder, ec);
  return folder;
}

// A missing source or a failed copy is answered in the outcome, not raised, so the calling step
// can go on with its next file. An exception from the RastrWin3 folder lookup still passes
// through.
SupportCopyOutcome SettingsFirstStart::copy_one(const stdfs::path& source, std::string_view subfolder,
                                                std::string_view name, stdfs::path* copy) const {
  // The result starts as copied by default, so only the failing branches below set it. The target
  // is relative to the user folder, such as macro/velto_toolbar.rbs.
  SupportCopyOutcome outcome{.target = text::path_text(p(subfolder) / p(name))};
  std::error_code ec;
  // The error code overload turns a source that cannot be examined into not_shipped as well,
  // instead of an exception.
  if (!stdfs::is_regular_file(source, ec)) {
    VLOG_WARN(settings_first_start_logger(), "Файл не найден: {}", text::path_text(source));
    outcome.result = SupportCopyResult::not_shipped;
    return outcome;
  }
  const auto copied = fs::copy_file_with_reason(source, target_folder(subfolder) / p(name), outcome.reason);
  if (!copied) {
    outcome.result = SupportCopyResult::failed;
    outcome.reason = "ошибка копирования: " + outcome.reason;
  } else if (copy) {
    *copy = *copied;
  }
  return outcome;
}

namespace {

// A copied macro keeps its place-holders when an adaptation fails: the user is told so.
void adapt_copied_macro(SupportCopyOutcome& outcome, const std::function<void()>& replacements) {
  // Replacements stop at the first one that raises. The copied file stays on disk, while its
  // outcome changes from copied to failed, so the report lists it among the files not copied.
  try {
    replacements();
  } catch (const std::exception& e) {
    VLOG_ERROR(settings_first_start_logger(), "Не удалось настроить {}: {}", outcome.target, e.what());
    outcome.result = SupportCopyResult::failed;
    outcome.reason = std::string("копия не настроена: ") + e.what();
  }
}

}  // namespace

// Makes two macros from one source, one for each mark, and each is then adapted separately.
std::vector<SupportCopyOutcome> SettingsFirstStart::copy_pattern_rbs() const {
  const stdfs::path templates = help_dir_ / p(kTemplatesFolder);
  const stdfs::path source = templates / p(kPatternMacro);
  std::vector<SupportCopyOutcome> outcomes;
  for (const std::string_view mark : {std::string_view("rg2"), std::string_view("rst")}) {
    // The name holds a single dot, so the mark lands before the extension: "velto изменение
    // шаблона.rbs" becomes "velto изменение шаблона rg2.rbs".
    const std::string new_name = text::replace(kPatternMacro, ".", " " + std::string(mark) + ".");
    stdfs::path copied;
    // The reference points into the vector and the next emplace_back may invalidate it, so it must
    // not be kept beyond this pass. Changes made through it reach the returned outcomes.
    SupportCopyOutcome& outcome = outcomes.emplace_back(copy_one(source, "macro", new_name, &copied));
    if (outcome.result != SupportCopyResult::copied) continue;
    adapt_copied_macro(outcome, [&] {
      // The macro is given the path of the workbook in the help folder; the workbook itself is not
      // copied, so the macro depends on that folder staying in place.
      replace_in_macro(copied, "path_xlsx", templates / p("add fields " + std::string(mark) + ".xlsx"));
      const std::string hint = mark == "rg2" ? "Сохраните изменения в шаблонах «режим.rg2» и «сечения.sch»"
                                             : "Сохраните изменения в шаблоне «динамика.rst»";
      replace_in_macro(copied, "Сохраните изменения в шаблонах.", hint + " (Меню: Файлы -> Сохранить шаблон).");
    });
  }
  return outcomes;
}

std::vector<SupportCopyOutcome> SettingsFirstStart::copy_toolbar() const {
  const stdfs::path source = help_dir_ / p(kToolbarFolder);
  stdfs::path html;
  stdfs::path macro;
  // Braced initialisers are evaluated left to right, so the page is copied before the macro, and
  // back() below is the macro's outcome.
  std::vector<SupportCopyOutcome> outcomes{copy_one(source / "velto_toolbar.html", "macro", "velto_toolbar.html", &html),
                                           copy_one(source / "velto_toolbar.rbs", "macro", "velto_toolbar.rbs", &macro)};
  SupportCopyOutcome& macro_outcome = outcomes.back();
  // A macro that was not copied keeps the reason copy_one gave it.
  if (macro_outcome.result != SupportCopyResult::copied) return outcomes;
  // The macro needs the path of the copied page. Without one it would keep its place-holder, so it
  // counts as failed although its file was copied.
  if (html.empty()) {
    macro_outcome.result = SupportCopyResult::failed;
    macro_outcome.reason = "копия не настроена: не скопирован velto_toolbar.html";
    return outcomes;
  }
  adapt_copied_macro(macro_outcome, [&] { replace_in_macro(macro, "path_html", html); });
  return outcomes;
}

std::vector<SupportCopyOutcome> SettingsFirstStart::copy_files() const {
  std::vector<SupportCopyOutcome> outcomes;
  for (const SupportFile& file : support_files_)
    outcomes.push_back(copy_one(file.source_folder / p(file.name), file.target_subfolder, file.name));
  return outcomes;
}

// Rewrites the task files under the test folder in place. A missing folder, an unmoved folder or
// no task files gives 0 and a log record, not an exception.
int SettingsFirstStart::update_test_rm_paths() const {
  std::error_code ec;
  if (!stdfs::is_directory(test_folder_, ec)) {
    VLOG_WARN(settings_first_start_logger(), "Папка test_rm не найдена: {}", text::path_text(test_folder_));
    return 0;
  }
  const std::string folder_text = text::to_lower(text::path_text(test_folder_));
  // A folder still under resources/test_rm needs no new paths. Past this check the inserted folder
  // lacks that pair of names, so rewritten paths no longer match and a later run leaves them
  // alone.
  if (folder_text.find("resources\\test_rm") != std::string::npos ||
      folder_text.find("resources/test_rm") != std::string::npos) {
    VLOG_INFO(settings_first_start_logger(), "Папка test_rm находится в исходном расположении, замена путей не требуется");
    return 0;
  }
  // The list is completed before the first write, so the directory walk does not run over files
  // that are being replaced.
  std::vector<stdfs::path> tasks;
  // The error code is shared with is_regular_file below. An entry that cannot be examined is only
  // skipped, because increment sets the code anew before the condition is tested; a failed
  // increment ends the walk with the tasks found so far.
  for (auto it = stdfs::recursive_directory_iterator(test_folder_, ec); !ec && it != stdfs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = text::path_text(it->path().filename());
    // The comparison respects letter case. None of the five extensions ends with another, so a
    // file is listed at most once.
    for (const auto extension : kTaskExtensions)
      if (name.ends_with(extension)) tasks.push_back(it->path());
  }
  if (tasks.empty()) {
    VLOG_INFO(settings_first_start_logger(), "Файлы для обновления путей в test_rm не найдены");
    return 0;
  }
  // Directory order is unspecified; sorting makes the processing order and the log repeatable.
  std::sort(tasks.begin(), tasks.end());
  VLOG_INFO(settings_first_start_logger(), "Найдено {} файлов для обновления путей в test_rm", tasks.size());

  int changed = 0;
  for (const auto& task : tasks) {
    const std::string shown = text::path_text(task);
    // Each task is handled on its own: a file that cannot be read, decoded, rewritten or written
    // is logged and the loop moves on.
    try {
      std::string bytes;
      try {
        bytes = fs::read_file_bytes(task);
      } catch (const std::exception& e) {
        VLOG_WARN(settings_first_start_logger(), "Ошибка чтения файла {}: {}", shown, e.what());
        VLOG_WARN(settings_first_start_logger(), "Не удалось прочитать файл {}", shown);
        continue;
      }
      text::DecodedText decoded;
      try {
        decoded = text::decode_utf8_or_cp1251(bytes);
      } catch (const DecodingError&) {
        VLOG_WARN(settings_first_start_logger(), "Не удалось прочитать файл {}", shown);
        continue;
      }
      const std::string rewritten = rewrite_test_rm_paths(decoded.text, test_folder_);
      // Files without a matching path are not written, so they stay untouched and are not counted.
      if (rewritten == decoded.text) continue;
      try {
        // Encoded with the encoding found on reading, so a CP1251 task does not turn into UTF-8.
        fs::write_file_atomically(task, text::encode(rewritten, decoded.encoding, text::ErrorMode::replace));
      } catch (const std::exception& e) {
        VLOG_ERROR(settings_first_start_logger(), "Ошибка записи файла {}: {}", shown, e.what());
        continue;
      }
      // Reached only after a successful write, so failed files are not in the returned count.
      ++changed;
      VLOG_DEBUG(settings_first_start_logger(), "Обновлены пути в файле: {}", shown);
    } catch (const std::exception& e) {
      VLOG_ERROR(settings_first_start_logger(), "Ошибка при обновлении путей в файле {}: {}", shown, e.what());
    }
  }
  if (changed > 0)
    VLOG_INFO(settings_first_start_logger(), "Обновлены пути в {} файлах test_rm", changed);
  else
    VLOG_INFO(settings_first_start_logger(), "Пути в файлах test_rm не требуют обновления");
  return changed;
}

}  // namespace velto
