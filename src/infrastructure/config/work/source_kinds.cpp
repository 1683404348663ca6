/*
 * Implements three kinds of model source: a single file, one folder, and a folder with everything
 * below it. Each kind lists its model files, finds a file that goes with a model, and works out
 * where a model or such a file is saved. Save paths are only computed, not created, and each
 * passes through not_over_source() before it is returned. The methods are const and get the source
 * as an argument, so ALL_CLASS_SOURCE_RM() can share one object per kind.
 */
#include "infrastructure/config/work/source_kinds.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/error/error.h"
#include "core/fs/resolved_path.h"
#include "core/text/path_text.h"
#include "infrastructure/config/work/source_path.h"
#include "infrastructure/rastr/name_rm.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Compares the end of the whole file name, not just its extension, and minds the case: the ending
// ".abc" does not accept "x.ABC". An empty list of endings accepts no file.
bool ends_with_any(const stdfs::path& file, const std::vector<std::string>& endings) {
  const std::string name = text::path_text(file.filename());
  return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return name.ends_with(e); });
}

struct FolderEntries {
  std::vector<stdfs::path> files;
  std::vector<stdfs::path> folders;
};

// The entries of one folder in name order, so that model ids never depend on the file system.
// Linked folders are not entered: a link back up the tree would never end.
FolderEntries read_folder(const stdfs::path& folder, const std::vector<std::string>& endings) {
  // An error while listing ends the loop without an exception, and the entries gathered so far are
  // returned.
  FolderEntries out;
  std::error_code ec;
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, which the loop condition tests: an entry whose type cannot be read is
    // skipped and does not end the listing.
    std::error_code kind_ec;
    // This test follows links, so a linked file is listed although a linked folder is not entered.
    if (it->is_regular_file(kind_ec)) {
      if (ends_with_any(it->path(), endings)) out.files.push_back(it->path());
    } else if (it->is_directory(kind_ec) && !it->is_symlink(kind_ec)) {
      out.folders.push_back(it->path());
    }
  }
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return out;
}

// A folder's own files come before those of its subfolders. With files b and z and a subfolder a
// holding c, the order is b, z, a/c, which is not plain path order.
void collect_tree(const stdfs::path& folder, const std::vector<std::string>& endings, std::vector<stdfs::path>& out) {
  FolderEntries entries = read_folder(folder, endings);
  out.insert(out.end(), entries.files.begin(), entries.files.end());
  for (const auto& sub : entries.folders) collect_tree(sub, endings, out);
}

// Refuses to write a file over the one it was read from.
stdfs::path not_over_source(stdfs::path target, const stdfs::path& source_file) {
  // Both paths are resolved first, so two spellings of one file do not slip past the comparison.
  if (fs::resolved_path(target) == fs::resolved_path(source_file))
    throw ValueError(fmt::format("Путь сохранения совпадает с исходным файлом: {}", text::path_text(target)));
  return target;
}

// `folder` below `target_path` as it lies below the source folder; a folder outside the source goes
// to the target itself.
stdfs::path mirrored_folder(const stdfs::path& folder, const SourcePath& source, const stdfs::path& target_path) {
  // With source /s and target /t, the folder /s/a/b gives /t/a/b. Both paths are resolved so that
  // the relative part is taken between like forms.
  const stdfs::path inner = fs::resolved_path(folder);
  const stdfs::path source_dir = fs::resolved_path(source.dir());
  if (!fs::lies_inside(inner, source_dir)) return target_path;
  return target_path / inner.lexically_relative(source_dir);
}

std::string side_extension(const stdfs::path& path_add_file_source) {
  return text::path_text(path_add_file_source.extension());
}

}  // namespace

// Looks only directly under the source's folder; the model's own folder is not used here, unlike
// in InvestedDirRM. An empty string means not found.
std::string BaseSourceRM::find_file_(const SourcePath& source, std::string_view name, const stdfs::path&) const {
  const stdfs::path candidate = source.dir() / text::to_path(name);
  std::error_code ec;
  return stdfs::exists(candidate, ec) ? text::path_text(candidate) : std::string();
}

// ---- FILE ----

stdfs::path OneRM::create_path_rm_for_save_(const SourcePath&, const NameRM& rm_nm, const stdfs::path& target_path) const {
  // Here `target_path` is the full name of the file to write; for the two folder kinds it is a
  // folder.
  return not_over_source(target_path, rm_nm.path_file);
}

stdfs::path OneRM::create_path_add_file_for_save_(const SourcePath&, const stdfs::path& path_add_file_source,
                                                  const NameRM&, const stdfs::path& target_path) const {
  // The file takes the target's name but keeps its own extension: target out/m.abc and side file
  // x.def give out/m.def. The check is against the side file, since that is what would be
  // overwritten.
  stdfs::path target = target_path;
  target.replace_extension(path_add_file_source.extension());
  return not_over_source(target, path_add_file_source);
}

std::vector<stdfs::path> OneRM::gen_all_path_rm_(const stdfs::path& source_path, const std::vector<std::string>&) const {
  // The endings are ignored and the file is not checked for existence: the path given is the one
  // model.
  return {source_path};
}

// ---- FOLDER ----

stdfs::path DirRM::create_path_rm_for_save_(const SourcePath&, const NameRM& rm_nm, const stdfs::path& target_path) const {
  return not_over_source(target_path / text::to_path(rm_nm.get_basename(true)), rm_nm.path_file);
}

stdfs::path DirRM::create_path_add_file_for_save_(const SourcePath&, const stdfs::path& path_add_file_source,
                                                  const NameRM& rm_nm, const stdfs::path& target_path) const {
  // The file is renamed after its model and keeps its own extension, which brings its dot along or
  // is empty if there is none.
  const std::string name = rm_nm.get_basename(false) + side_extension(path_add_file_source);
  return not_over_source(target_path / text::to_path(name), path_add_file_source);
}

std::vector<stdfs::path> DirRM::gen_all_path_rm_(const stdfs::path& source_path,
                                                 const std::vector<std::string>& endswith) const {
  std::error_code ec;
  // A missing folder is an error here, whereas InvestedDirRM returns an empty list for it.
  if (!stdfs::is_directory(source_path, ec))
    throw FileNotFoundError(fmt::format("Папка с РМ не найдена: {}", text::path_text(source_path)));
  // The subfolders found are dropped, so models below the first level are not listed.
  return read_folder(source_path, endswith).files;
}

// ---- FOLDER_ALL ----

std::string InvestedDirRM::find_file_(const SourcePath& source, std::string_view name, const stdfs::path& dir_rm) const {
  // Files of one name may lie in several subfolders, so the model's folder is required to say
  // which is preferred.
  if (dir_rm.empty()) throw ValueError("Для источника «Папка со вложенными папками» нужна папка РМ");
  const stdfs::path file_name = text::to_path(name);
  std::error_code ec;
  // A file beside the model wins; the tree is searched only when there is none.
  if (stdfs::exists(dir_rm / file_name, ec)) return text::path_text(dir_rm / file_name);
  std::vector<stdfs::path> matches;
  // The walk gathers all matches instead of stopping at the first, because the order of directory
  // iteration is unspecified. Linked folders are not followed by default.
  for (stdfs::recursive_directory_iterator it(source.dir(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_ec;
    // Only the last part of each path is compared, so a name with a subfolder in it can be found
    // only by the check beside the model.
    if (it->path().filename() == file_name && it->is_regular_file(kind_ec)) matches.push_back(it->path());
  }
  if (matches.empty()) return {};
  // The first in name order, as the listing of models.
  return text::path_text(*std::min_element(matches.begin(), matches.end()));
}

stdfs::path InvestedDirRM::create_path_rm_for_save_(const SourcePath& source, const NameRM& rm_nm,
                                                    const stdfs::path& target_path) const {
  // Keeping the subfolder keeps models of the same name apart: a/m and b/m of the source do not
  // meet in one target file.
  const stdfs::path folder = mirrored_folder(rm_nm.dir, source, target_path);
  return not_over_source(folder / text::to_path(rm_nm.get_basename(true)), rm_nm.path_file);
}

stdfs::path InvestedDirRM::create_path_add_file_for_save_(const SourcePath& source,
                                                          const stdfs::path& path_add_file_source, const NameRM& rm_nm,
                                                          const stdfs::path& target_path) const {
  // The folder follows the side file, not the model, because find_file_() may have found it
  // elsewhere in the tree. Only the name comes from the model.
  const stdfs::path folder = mirrored_folder(path_add_file_source.parent_path(), source, target_path);
  const std::string name = rm_nm.get_basename(false) + side_extension(path_add_file_source);
  return not_over_source(folder / text::to_path(name), path_add_file_source);
}

std::vector<stdfs::path> InvestedDirRM::gen_all_path_rm_(const stdfs::path& source_path,
                                                         const std::vector<std::string>& endswith) const {
  std::vector<stdfs::path> out;
  std::error_code ec;
  // A source that is not a folder gives an empty list, so a caller that needs models has to check
  // for that.
  if (stdfs::is_directory(source_path, ec)) collect_tree(source_path, endswith, out);
  return out;
}

const SourceKindRegistry& ALL_CLASS_SOURCE_RM() {
  // Built at the first call and then shared, so the reference stays valid for later callers. A new
  // kind has to be added in this block to be found in the registry.
  static const SourceKindRegistry registry = [] {
    SourceKindRegistry kinds;
    add_class<OneRM>(kinds, std::shared_ptr<const BaseSourceRM>(std::make_shared<OneRM>()));
    add_class<DirRM>(kinds, std::shared_ptr<const BaseSourceRM>(std::make_shared<DirRM>()));
    add_class<InvestedDirRM>(kinds, std::shared_ptr<const BaseSourceRM>(std::make_shared<InvestedDirRM>()));
    return kinds;
  }();
  return registry;
}

}  // namespace velto
