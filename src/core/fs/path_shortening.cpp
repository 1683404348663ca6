// shorten_path_name: keeps saved file paths within the limits of the file systems.
#include <fmt/format.h>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"

namespace velto::fs {
namespace {

#ifdef _WIN32
constexpr bool kNamesLimitedInBytes = false;  // NTFS counts UTF-16 units, which the character rule covers
#else
constexpr bool kNamesLimitedInBytes = true;
#endif
constexpr std::size_t kMaxNameBytes = 255;

// The whole-path rule: the stem is cut so that the path has at most `max_length` characters.
path fit_whole_path(const path& p, std::size_t max_length) {
  const std::string full = text::path_text(p);
  if (text::utf8_length(full) <= max_length) return p;
  const std::string parent = p.has_parent_path() ? text::path_text(p.parent_path()) : std::string(".");
  const std::string extension = text::path_text(p.extension());
  const long room = static_cast<long>(max_length) - static_cast<long>(text::utf8_length(parent)) -
                    static_cast<long>(text::utf8_length(extension)) - 1;
  if (room <= 0) throw ValueError(fmt::format("Путь слишком длинный даже без имени файла: {}", full));
  const std::string stem = text::utf8_substr(text::path_text(p.stem()), 0, static_cast<std::size_t>(room));
  // Replacing the file name keeps the separator the path was written with.
  path out = p;
  out.replace_filename(text::to_path(stem + extension));
  return out;
}

// Any name over the byte limit cut at a character boundary; the file name keeps its extension.
path fit_names(const path& p) {
  path out;
  bool changed = false;
  const path file_name = p.filename();
  for (auto it = p.begin(); it != p.end(); ++it) {
    std::string name = text::path_text(*it);
    if (name.size() > kMaxNameBytes) {
      changed = true;
      const bool last = std::next(it) == p.end();
      const std::string extension = last ? text::path_text(it->extension()) : std::string();
      if (last && extension.size() < kMaxNameBytes) {
        const std::string stem = text::path_text(it->stem());
        name = std::string(text::utf8_truncate_bytes(stem, kMaxNameBytes - extension.size())) + extension;
      } else {
        name = std::string(text::utf8_truncate_bytes(name, kMaxNameBytes));
      }
    }
    out /= text::to_path(name);
  }
  return changed ? out : p;
}

path shorten(const path& p, std::size_t max_length) {
  path out = fit_whole_path(p, max_length);
  return kNamesLimitedInBytes ? fit_names(out) : out;
}

}  // namespace

std::string shorten_path_name(std::string_view p, std::size_t max_length) {
  const std::string_view stripped = text::strip(p);
  if (stripped.empty()) throw AssertionError("Путь не может быть пустой строкой");
  const path original = text::to_path(stripped);
  const path result = shorten(original, max_length);
  return result == original ? std::string(stripped) : text::path_text(result);
}

path shorten_path_name(const path& p, std::size_t max_length) { return shorten(p, max_length); }

}  // namespace velto::fs
