/*
 * Declares the interface behind SourcePath, with one implementation for each way of pointing at
 * models. SourcePath finds the object registered under its source_type and forwards listing,
 * side-file search and save-path questions to it, passing itself along where the answer may depend
 * on the source's own fields. The classes have no data members, so one shared const object can
 * serve any number of sources. Side-file search has a default in the base that only the tree kind
 * replaces; the other three methods must be written for each concrete kind.
 */
#pragma once
// The three kinds of model source, registered in ALL_CLASS_SOURCE_RM by their kind name.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/collection/class_registry.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/keys_model_source.h"

namespace velto {

// Forward declarations are enough, as both types appear here only as references. A source file
// that reads their members has to include their headers itself.
class NameRM;
struct SourcePath;

// Callers reach an implementation through SourcePath::class_source_rm(), which hands out a const
// reference. The registry's shared_ptr owns the object, so callers must not delete it.
class BaseSourceRM {
 public:
  // Lets an implementation be destroyed through a pointer to this base, which would be undefined
  // behaviour without a virtual destructor.
  virtual ~BaseSourceRM() = default;

  // The side file of that name in the source folder, as path text; empty when it is not there.
  virtual std::string find_file_(const SourcePath& source, std::string_view name,
                                 const std::filesystem::path& dir_rm) const;
  virtual std::filesystem::path create_path_rm_for_save_(const SourcePath& source, const NameRM& rm_nm,
                                                         const std::filesystem::path& target_path) const = 0;
  virtual std::filesystem::path create_path_add_file_for_save_(const SourcePath& source,
                                                               const std::filesystem::path& path_add_file_source,
                                                               const NameRM& rm_nm,
                                                               const std::filesystem::path& target_path) const = 0;
  // Takes a bare path instead of the SourcePath: SourcePath::gen_all_path_rm has already picked
  // the field that belongs to the kind, so an implementation need not look at source_type.
  virtual std::vector<std::filesystem::path> gen_all_path_rm_(const std::filesystem::path& source_path,
                                                              const std::vector<std::string>& endswith) const = 0;
};

// "FILE": the one file, whatever its extension.
class OneRM final : public BaseSourceRM {
 public:
  // SourcePath::path() compares source_type with this text to choose the field to read. It is
  // taken from the enumerator, so renaming KeysNamePath::FILE would change which source_type
  // values match.
  static constexpr std::string_view name = enum_name(KeysNamePath::FILE);
  std::filesystem::path create_path_rm_for_save_(const SourcePath& source, const NameRM& rm_nm,
                                                 const std::filesystem::path& target_path) const override;
  std::filesystem::path create_path_add_file_for_save_(const SourcePath& source,
                                                       const std::filesystem::path& path_add_file_source,
                                                       const NameRM& rm_nm,
                                                       const std::filesystem::path& target_path) const override;
  std::vector<std::filesystem::path> gen_all_path_rm_(const std::filesystem::path& source_path,
                                                      const std::vector<std::string>& endswith) const override;
};

// The common base of the two folder kinds.
class WithDirRM : public BaseSourceRM {};

// "FOLDER": the files directly in the folder.
class DirRM final : public WithDirRM {
 public:
  static constexpr std::string_view name = enum_name(KeysNamePath::FOLDER);
  std::filesystem::path create_path_rm_for_save_(const SourcePath& source, const NameRM& rm_nm,
                                                 const std::filesystem::path& target_path) const override;
  std::filesystem::path create_path_add_file_for_save_(const SourcePath& source,
                                                       const std::filesystem::path& path_add_file_source,
                                                       const NameRM& rm_nm,
                                                       const std::filesystem::path& target_path) const override;
  std::vector<std::filesystem::path> gen_all_path_rm_(const std::filesystem::path& source_path,
                                                      const std::vector<std::string>& endswith) const override;
};

// "FOLDER_ALL": the folder and all its sub-folders; saved models mirror the tree below the target.
class InvestedDirRM final : public WithDirRM {
 public:
  static constexpr std::string_view name = enum_name(KeysNamePath::FOLDER_ALL);
  // Models of a tree can lie at different depths, so the source path alone does not tell which
  // folder to search; dir_rm does. Inside this method the parameter `name` hides the class
  // constant of the same name.
  std::string find_file_(const SourcePath& source, std::string_view name,
                         const std::filesystem::path& dir_rm) const override;
  std::filesystem::path create_path_rm_for_save_(const SourcePath& source, const NameRM& rm_nm,
                                                 const std::filesystem::path& target_path) const override;
  std::filesystem::path create_path_add_file_for_save_(const SourcePath& source,
                                                       const std::filesystem::path& path_add_file_source,
                                                       const NameRM& rm_nm,
                                                       const std::filesystem::path& target_path) const override;
  std::vector<std::filesystem::path> gen_all_path_rm_(const std::filesystem::path& source_path,
                                                      const std::vector<std::string>& endswith) const override;
};

using SourceKindRegistry = KeyedRegistry<std::shared_ptr<const BaseSourceRM>>;

// Kind name to class: "FILE" → OneRM, "FOLDER" → DirRM, "FOLDER_ALL" → InvestedDirRM.
const SourceKindRegistry& ALL_CLASS_SOURCE_RM();

}  // namespace velto
