/*
 * Converts between UTF-8 text and paths through std::u8string, which std::filesystem treats as
 * UTF-8 on every platform.
 */
#include "core/text/path_text.h"

namespace velto::text {

std::filesystem::path to_path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace velto::text
