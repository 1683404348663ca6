/*
 * Keeps file names and folder names in two maps and checks each new name against the opposite map
 * before entering it in its own. A member also claims the folders above it, so "a/b" clashes with
 * an earlier file "a".
 */
#include "infrastructure/update/member_names.h"

#include "core/text/case.h"
#include "core/text/path_text.h"
#include "infrastructure/update/update_errors.h"

namespace velto::update {
namespace {

std::string key_of(const std::filesystem::path& name) {
#ifdef _WIN32
  // Names differing only in case are one name there.
  return text::to_lower(text::path_text(name));
#else
  return text::path_text(name);
#endif
}

}  // namespace

void MemberNames::claim(std::map<std::string, std::string>& mine, const std::map<std::string, std::string>& others,
                        const std::filesystem::path& name, std::string_view member, bool as_folder) {
  const std::string key = key_of(name);
  if (const auto taken = others.find(key); taken != others.end()) {
    const std::string file = as_folder ? taken->second : std::string(member);
    const std::string folder = as_folder ? std::string(member) : taken->second;
    throw ArchiveFormatError("Файл и папка с одним именем в архиве: «" + file + "» и «" + folder + "»");
  }
  // emplace keeps the first entry, so a repeated name is accepted and errors go on naming the
  // member that first took it.
  mine.emplace(key, std::string(member));
}

void MemberNames::add(const std::filesystem::path& relative, bool is_folder, std::string_view member) {
  if (is_folder) {
    claim(folders_, files_, relative, member, true);
  } else {
    claim(files_, folders_, relative, member, false);
  }
  // For "a/b/c" this claims "a/b" and then "a", whose parent is empty and ends the loop.
  for (std::filesystem::path folder = relative.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    // A folder known already has its own folders known too.
    if (folders_.contains(key_of(folder))) break;
    claim(folders_, files_, folder, member, true);
  }
}

}  // namespace velto::update
