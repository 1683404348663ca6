/*
 * Loads, empties and saves parts of one model's workspace, choosing the template by file
 * extension. A load resolves the template, makes sure the workspace exists, then calls the package
 * under the lock and notes the path in loaded_. Side files go through the same load and are also
 * listed in additional_uploaded_files, which save_all walks after saving the model. The two lists
 * use different keys: loaded_ has "trn", additional_uploaded_files has ".trn".
 */
#include "infrastructure/rastr/rastr_file.h"

#include <algorithm>

#include "core/concurrency/locks.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "infrastructure/config/model/rastr_config.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::rastr {
namespace {

const auto& rastr_file_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_file");
  return log;
}

std::string quoted(const std::filesystem::path& path) { return "'" + text::path_text(path) + "'"; }

// The path with its last extension replaced by `extension` (with its dot).
std::filesystem::path with_extension(const std::filesystem::path& path, const std::string& extension) {
  std::filesystem::path out = path;
  out.replace_extension(text::to_path(extension));
  return out;
}

}  // namespace

std::optional<TemplateMap> RastrFile::patterns;

// A map given by the caller wins over the class-wide one. The result is a reference, so the given
// map must outlive its use.
const TemplateMap& RastrFile::template_map(const TemplateMap* given) const {
  if (given) return *given;
  if (!patterns) throw RuntimeError("Пути к шаблонам RastrWin3 не заданы");
  return *patterns;
}

// The flag counts only when this call does the loading: with a workspace already there, no side
// files are added. The underscore keeps the parameter from hiding the method of the same name.
void RastrFile::load_if_not(bool load_same_name_) {
  if (rm->loaded()) return;
  load();
  if (load_same_name_) load_same_name();
}

void RastrFile::load(const std::filesystem::path& path_file, const TemplateMap* given) {
  const std::filesystem::path path = path_file.empty() ? rm->nm().path_file : path_file;
  // Resolved before rastr_init, so an unset template map raises while the model still counts as
  // not loaded.
  const std::filesystem::path pattern = pattern_for_extension(fs::extension_file(path), template_map(given));
  VLOG_INFO(rastr_file_logger(), "\n\nЗагрузка файла: {} по шаблону {}\n", text::path_text(path), text::path_text(pattern));
  rm->rastr_init();
  rastr_load(path, pattern, 1);
  // Reached only after a successful load, so a failed one leaves the former entry. Lower case
  // makes "A.RG2" answer to loaded_file("rg2").
  const std::string extension = text::to_lower(fs::extension_file(path));
  const auto entry = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& e) { return e.first == extension; });
  if (entry != loaded_.end())
    entry->second = path;
  else
    loaded_.emplace_back(extension, path);
}

std::filesystem::path RastrFile::loaded_file(std::string_view extension) const {
  for (const auto& [loaded_extension, path] : loaded_)
    if (loaded_extension == extension) return path;
  return {};
}

void RastrFile::load_same_name(const TemplateMap* given) {
  const NameRM& nm = rm->nm();
  for (const std::string& extension : RASTR_CONFIG.ADD_LOAD_EXPANSION) {
    // For a model "a.rg2" and the extension ".trn" the name looked for is "a.trn", starting from
    // the model's folder.
    const std::string found = PATHS_WORK.source_rm.find_file(nm.name + extension, nm.dir);
    if (found.empty()) continue;
    const std::filesystem::path side_file = text::to_path(found);
    record_side_file(extension, side_file);
    load(side_file, given);
  }
}

void RastrFile::rastr_load(const std::filesystem::path& path_file, const std::filesystem::path& pattern, int type_) {
  run_fun_with_lock("rastr_load", [&] {
    fs::check_file(path_file);
    std::error_code ec;
    // With the error code argument a missing or unreadable template gives false instead of a
    // filesystem exception, so such cases end in the one message below.
    if (!std::filesystem::is_regular_file(pattern, ec))
      throw FileNotFoundError("Шаблон не найден: " + text::path_text(pattern));
    try {
      rm->rastr->load(static_cast<engine::LoadMode>(type_), text::path_text(path_file), text::path_text(pattern));
    } catch (...) {
      rethrow_as(RuntimeError("Ошибка загрузки type_=" + std::to_string(type_) + " path_file=" + quoted(path_file) +
                              " pattern=" + quoted(pattern)));
    }
  });
}

// Leaves loaded_ alone: after new_file("grf"), loaded_file("grf") still names the last file
// loaded, if there was one.
void RastrFile::new_file(std::string_view pattern_key) {
  const std::filesystem::path pattern = pattern_for_extension(std::string(pattern_key), template_map(nullptr));
  run_fun_with_lock("new_file", [&] {
    rm->rastr_init();
    try {
      rm->rastr->new_file(text::path_text(pattern));
    } catch (...) {
      rethrow_as(RuntimeError("Ошибка создания файла по шаблону pattern=" + quoted(pattern)));
    }
  });
}

void RastrFile::save(const std::filesystem::path& path_file, const TemplateMap* given) {
  VLOG_INFO(rastr_file_logger(), "Сохранение файла {}", text::path_text(path_file));
  const std::string extension = fs::extension_file(path_file);
  if (extension.empty())
    throw ValueError("Отсутствует расширение файла [" + text::path_text(path_file) + "] для определения шаблона");
  const std::filesystem::path pattern = pattern_for_extension(extension, template_map(given));
  VLOG_INFO(rastr_file_logger(), "Шаблон: {}", text::path_text(pattern));
  // A bare file name has no parent, and there is then no folder to make.
  if (path_file.has_parent_path()) fs::make_folder(path_file.parent_path());
  rm->rastr->save(text::path_text(path_file), text::path_text(pattern));
}

void RastrFile::save_all(const std::filesystem::path& path_file, const std::filesystem::path& target_path,
                         const TemplateMap* given) {
  save(path_file, given);
  for (const auto& [extension, source] : additional_uploaded_files) {
    // A side file registered by hand has no source path to derive a place from, so it goes beside
    // the model even when a target is given: "out/a.rg2" and ".trn" give "out/a.trn".
    const std::filesystem::path side_path =
        target_path.empty() || source.empty()
            ? with_extension(path_file, extension)
            : PATHS_WORK.source_rm.create_path_add_file_for_save(source, rm->nm(), target_path, extension);
    save(side_path, given);
  }
}

// Only the extension of the path is used, compared with its case. A bare ".trn" is a hidden name
// without an extension to std::filesystem and is refused; "a.trn" gives ".trn".
void RastrFile::add_additional_uploaded_files(const std::filesystem::path& path_file) {
  const std::string extension = text::path_text(path_file.extension());
  const auto& allowed = RASTR_CONFIG.ADD_LOAD_EXPANSION;
  if (std::find(allowed.begin(), allowed.end(), extension) == allowed.end())
    throw ValueError("Расширение " + extension + " не предусмотрено для добавления в дополнительные загруженные файлы");
  // The empty source also replaces one recorded by an earlier load, so save_all then places that
  // file beside the model.
  record_side_file(extension, {});
}

// Keeps one entry per extension, so save_all writes each side file once; replacing in place keeps
// the order of saving.
void RastrFile::record_side_file(const std::string& extension, const std::filesystem::path& source) {
  const auto entry = std::find_if(additional_uploaded_files.begin(), additional_uploaded_files.end(),
                                  [&](const auto& item) { return item.first == extension; });
  if (entry != additional_uploaded_files.end())
    entry->second = source;
  else
    additional_uploaded_files.emplace_back(extension, source);
}

}  // namespace velto::rastr
