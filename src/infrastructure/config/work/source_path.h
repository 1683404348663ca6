#pragma once
// The model source of a task (its "source" map): one file, one folder, or a folder with its
// sub-folders, with an optional list of excluded files and folders. It lists the model files of a run,
// finds a model's same-name side files and gives the paths of models saved under another folder.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs/yaml_node.h"

namespace velto {

class BaseSourceRM;
class NameRM;

struct SourcePath {
  std::string source_type;           // "SOURCE_TYPE": "FILE", "FOLDER" or "FOLDER_ALL"
  std::string folder_all;            // "FOLDER_ALL": a folder whose whole tree is the source
  std::string folder;                // "FOLDER": a folder whose own files are the source
  std::string file;                  // "FILE": one model file
  bool exclusions_enabled = false;   // whether the exclusion list applies
  std::string exclusions_path;       // one file or folder path per line

  static void fields(auto& self, auto&& field) {
    field("SOURCE_TYPE", self.source_type);
    field("FOLDER_ALL", self.folder_all);
    field("FOLDER", self.folder);
    field("FILE", self.file);
    field("exclusions_enabled", self.exclusions_enabled);
    field("exclusions_path", self.exclusions_path);
  }
  // Keys the record does not know are ignored; a value of the wrong type is a ValueError.
  static SourcePath from_yaml(const yaml::Node& node);
  yaml::Node to_yaml() const;

  // The path of the kind named by SOURCE_TYPE; ValueError "Неверный тип источника РМ: {kind}" otherwise.
  std::filesystem::path path() const;
  // The source folder: path() when it is an existing folder, else its parent.
  std::filesystem::path dir() const;
  // The kind's class; the same ValueError as path() for another kind.
  const BaseSourceRM& class_source_rm() const;

  // The excluded files and folders, absolute with links resolved; lines naming nothing are skipped
  // with a warning. Empty unless exclusions are enabled.
  std::set<std::filesystem::path> excluded_paths_resolved() const;
  // Whether the model is one of `excluded` or lies in one of its folders.
  static bool is_excluded(const std::filesystem::path& path_rm, const std::set<std::filesystem::path>& excluded);
  // Whether the model lies in a folder named "calc" below the source folder (results of earlier runs).
  bool lies_in_calc_results(const std::filesystem::path& path_rm) const;

  // The model files of the source in name order (folders before their sub-folders' files); only files
  // whose names end with one of the extensions, except for a "FILE" source, which is listed as it is.
  std::vector<std::filesystem::path> gen_all_path_rm(const std::vector<std::string>& endswith = {".rg2"}) const;

  // The path text of a same-name side file, or empty text. `dir_rm`, the model's own folder, is
  // required for a "FOLDER_ALL" source.
  std::string find_file(std::string_view find_file_name, const std::filesystem::path& dir_rm = {}) const;

  // Where a model is saved when the user chose a target (a file for "FILE", a folder otherwise).
  // ValueError when that is the model's own file.
  std::filesystem::path create_path_rm_for_save(const NameRM& rm_nm, const std::filesystem::path& target_path) const;
  // Where one side file of the model is saved; its extension is that of `path_add_file_source`.
  std::filesystem::path create_path_add_file_for_save(const std::filesystem::path& path_add_file_source,
                                                      const NameRM& rm_nm, const std::filesystem::path& target_path,
                                                      std::string_view extension_add_file) const;

  bool operator==(const SourcePath&) const = default;
};

}  // namespace velto
