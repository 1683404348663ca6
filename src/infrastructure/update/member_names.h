#pragma once
// The names an archive's members take in the unpacked tree: one name may not be a file and a folder at
// once ("a", then "a/b"), which no file system can hold.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace velto::update {

class MemberNames {
 public:
  // Adds a member by its checked relative path; raises ArchiveFormatError naming both members when the
  // path, or a folder on its way, is already taken by the other kind.
  void add(const std::filesystem::path& relative, bool is_folder, std::string_view member);

 private:
  void claim(std::map<std::string, std::string>& mine, const std::map<std::string, std::string>& others,
             const std::filesystem::path& name, std::string_view member, bool as_folder);

  std::map<std::string, std::string> files_;    // name in the tree → member that made it
  std::map<std::string, std::string> folders_;  // the same for folders
};

}  // namespace velto::update
