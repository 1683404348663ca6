#pragma once
// Asks once whether existing files may be replaced and keeps the answer for the object's life: after
// a No every later path is refused, new ones too. No lock and no exchange are involved.

#include <filesystem>
#include <optional>

namespace velto {

class OverwriteNewFile {
 public:
  // True when the file may be written: the answer held, else true for a free path, else the user's
  // answer to "Заменить файлы в папке: {folder}", which is then held.
  bool check_new_file(const std::filesystem::path& path);

  std::optional<bool> overwrite_new_file;  // not asked yet while empty
};

}  // namespace velto
