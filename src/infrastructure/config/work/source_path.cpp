/*
 * Turns the settings of a source into concrete paths. The text in source_type does two jobs:
 * path() uses it to choose one of three path fields, and class_source_rm() uses it to find the
 * object that does the listing, searching and save naming. The exclusion and calc tests resolve
 * both sides first, so different spellings of one place compare equal. Nothing is cached: each
 * call reads the fields and the disk anew, so a loop over many models should build the exclusion
 * set once and pass it to is_excluded().
 */
#include "infrastructure/config/work/source_path.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/fs/resolved_path.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/user/settings_fields.h"
#include "infrastructure/config/work/source_kinds.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const std::shared_ptr<spdlog::logger>& source_path_logger() {
  static const auto instance = log::get("velto.infrastructure.config.work.source_path");
  return instance;
}

[[noreturn]] void unknown_kind(const std::string& kind) {
  throw ValueError("Неверный тип источника РМ: " + kind);
}

}  // namespace

SourcePath SourcePath::from_yaml(const yaml::Node& node) {
  return settings_fields::read_record<SourcePath>(node, "source");
}

yaml::Node SourcePath::to_yaml() const { return settings_fields::write_record(*this); }

stdfs::path SourcePath::path() const {
  // Only the field of the current kind is read; text left in the other two has no effect.
  if (source_type == OneRM::name) return text::to_path(file);
  if (source_type == DirRM::name) return text::to_path(folder);
  if (source_type == InvestedDirRM::name) return text::to_path(folder_all);
  unknown_kind(source_type);
}

stdfs::path SourcePath::dir() const {
  const stdfs::path p = path();
  std::error_code ec;
  // The error_code form returns false instead of throwing when the path is missing or unreadable.
  // So the file /m/a.rg2 gives /m, and a missing folder /m/src gives /m too.
  return stdfs::is_directory(p, ec) ? p : p.parent_path();
}

const BaseSourceRM& SourcePath::class_source_rm() const {
  const auto* kind = ALL_CLASS_SOURCE_RM().find(source_type);
  if (kind == nullptr) unknown_kind(source_type);
  // find() returns a pointer to the stored shared_ptr: the first star reaches the shared_ptr, the
  // second the object it owns.
  return **kind;
}

std::set<stdfs::path> SourcePath::excluded_paths_resolved() const {
  std::set<stdfs::path> out;
  if (!exclusions_enabled || text::strip(exclusions_path).empty()) return out;
  for (const auto& raw : text::split_lines(text::strip(exclusions_path))) {
    const std::string_view line = text::strip(raw);
    if (line.empty()) continue;
    // Resolved before it is stored, so two spellings of one path make a single entry and
    // is_excluded() can compare entries as they are.
    const stdfs::path excluded = fs::resolved_path(text::to_path(line));
    std::error_code ec;
    if (stdfs::exists(excluded, ec))
      out.insert(excluded);
    else
      VLOG_WARN(source_path_logger(), "Путь из списка исключений не найден и пропущен: {}", line);
  }
  return out;
}

bool SourcePath::is_excluded(const stdfs::path& path_rm, const std::set<stdfs::path>& excluded) {
  // Skips resolving the model path when there is nothing to compare with.
  if (excluded.empty()) return false;
  const stdfs::path model = fs::resolved_path(path_rm);
  // Equality covers an excluded file, lies_inside an excluded folder. Only the model is resolved
  // here, so the set must already hold resolved paths.
  for (const auto& item : excluded)
    if (model == item || fs::lies_inside(model, item)) return true;
  return false;
}

bool SourcePath::lies_in_calc_results(const stdfs::path& path_rm) const {
  const stdfs::path folder = fs::resolved_path(path_rm).parent_path();
  const stdfs::path source_dir = fs::resolved_path(dir());
  if (!fs::lies_inside(folder, source_dir)) return false;
  // Only folders below the source count, and only whole names. With the source /w/calc, the model
  // /w/calc/a/x.rg2 leaves "a" and gives false, while /w/calc/a/calc/x.rg2 leaves "a/calc" and
  // gives true.
  for (const auto& part : folder.lexically_relative(source_dir))
    if (part == "calc") return true;
  return false;
}

std::vector<stdfs::path> SourcePath::gen_all_path_rm(const std::vector<std::string>& endswith) const {
  return class_source_rm().gen_all_path_rm_(path(), endswith);
}

std::string SourcePath::find_file(std::string_view find_file_name, const stdfs::path& dir_rm) const {
  return class_source_rm().find_file_(*this, find_file_name, dir_rm);
}

stdfs::path SourcePath::create_path_rm_for_save(const NameRM& rm_nm, const stdfs::path& target_path) const {
  return class_source_rm().create_path_rm_for_save_(*this, rm_nm, target_path);
}

stdfs::path SourcePath::create_path_add_file_for_save(const stdfs::path& path_add_file_source, const NameRM& rm_nm,
                                                      const stdfs::path& target_path, std::string_view) const {
  return class_source_rm().create_path_add_file_for_save_(*this, path_add_file_source, rm_nm, target_path);
}

}  // namespace velto
