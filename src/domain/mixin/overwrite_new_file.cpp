/*
 * Decides whether a file may be written; a free path passes without storing an answer, so the
 * question still comes at the first existing file.
 */
#include "domain/mixin/overwrite_new_file.h"

#include "core/text/path_text.h"
#include "infrastructure/ui/dialogs.h"

namespace velto {

bool OverwriteNewFile::check_new_file(const std::filesystem::path& path) {
  if (overwrite_new_file) return *overwrite_new_file;
  if (!std::filesystem::exists(path)) return true;
  overwrite_new_file = Dialogs::dialog_yes_no("Внимание!", "Заменить файлы в папке: " + text::path_text(path.parent_path()));
  return *overwrite_new_file;
}

}  // namespace velto
