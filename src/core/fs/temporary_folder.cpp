/*
 * Creates a randomly named folder under the system's temporary directory and deletes it with its
 * contents when the object is destroyed.
 */
#include "core/fs/temporary_folder.h"

#include <random>
#include <string>

#include "core/error/error.h"
#include "core/error/system_text.h"
#include "core/text/path_text.h"

namespace velto::fs {

// The tag selects the constructor that takes the prefix as it stands: "x" here becomes "velto-x-"
// followed by ten random characters.
TemporaryFolder::TemporaryFolder(std::string_view prefix)
    : TemporaryFolder("velto-" + std::string(prefix) + "-", WholeNamePrefix{}) {}

TemporaryFolder::TemporaryFolder(std::string_view name_prefix, WholeNamePrefix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // The bounds are inclusive and sizeof counts the closing zero, so 37 - 2 gives 35, the index of
  // the last digit.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(name_prefix);
    for (int i = 0; i < 10; ++i) name += kLetters[pick(random)];
    std::error_code error;
    // create_directory reports false for a name that is already taken.
    if (std::filesystem::create_directory(base / name, error)) {
      path_ = base / name;
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
      return;
    }
    // A taken name leaves `error` clear and the loop tries another; a real failure, such as a
    // missing base folder, would only repeat and is thrown at once.
    if (error) throw OSError("Не удалось создать временную папку в " + text::path_text(base) + ": " + error_code_text(error));
  }
  throw OSError("Не удалось создать временную папку в " + text::path_text(base));
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code form keeps a failed deletion from throwing out of the destructor; what could
  // not be deleted stays behind silently.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velto::fs
