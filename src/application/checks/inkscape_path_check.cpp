/*
 * Decides whether Inkscape can be reached, from a given path or the user's setting, and supplies
 * the text to show when it cannot.
 */
#include "application/checks/inkscape_path_check.h"

#include <filesystem>

#include "core/process/external_program.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto {

InkscapeCheck is_inkscape_path_valid(const std::string& inkscape_path) {
  // Stripping first makes a setting of spaces count as empty.
  const std::string path{text::strip(inkscape_path)};
  // An empty setting means the Inkscape of the search path, which the conversion then uses.
  if (path.empty() && process::find_on_search_path("inkscape")) return {true, {}};
  if (path.empty())
    return {false, "Для сохранения рисунков в docx укажите путь к Inkscape.exe в настройках (вкладка «Общие»)."};
  // With the error code, a path that cannot be examined is reported as not found instead of
  // raising an exception.
  std::error_code ec;
  if (!std::filesystem::exists(text::to_path(path), ec))
    return {false, "Файл Inkscape не найден по указанному пути: " + path + ". Проверьте настройки (вкладка «Общие»)."};
  return {true, {}};
}

InkscapeCheck is_inkscape_path_valid() { return is_inkscape_path_valid(USER.general.inkscape_path); }

}  // namespace velto
