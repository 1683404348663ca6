/*
 * Builds a path below a folder part by part, refusing a bad name as a whole rather than repairing
 * it.
 */
#include "infrastructure/update/contained_path.h"

#include "core/text/path_text.h"
#include "core/text/strings.h"

namespace velto::update {

std::optional<std::filesystem::path> contained_path(const std::filesystem::path& folder, std::string_view relative) {
  if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return std::nullopt;
  for (const char c : relative)
    if (static_cast<unsigned char>(c) < 0x20 || c == ':') return std::nullopt;
  std::filesystem::path joined = folder;
  bool any = false;
  for (const std::string& part : text::split(text::replace(relative, "\\", "/"), "/")) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    joined /= text::to_path(part);
    any = true;
  }
  // Names such as "." or "./" pass the loop without adding a part and would otherwise yield the
  // folder itself.
  if (!any) return std::nullopt;
  return joined;
}

}  // namespace velto::update
