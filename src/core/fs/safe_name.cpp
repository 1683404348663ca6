#include "core/fs/safe_name.h"

namespace velto::fs {

std::string safe_name_part(std::string_view text) {
  constexpr std::string_view kUnsafe = "/\\:*?\"<>|[]";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x20 || byte == 0x7F || kUnsafe.find(c) != std::string_view::npos ? '_' : c;
  }
  for (std::size_t at = out.find(".."); at != std::string::npos; at = out.find("..", at)) out.replace(at, 2, "__");
  if (out == ".") out = "_";
  return out;
}

}  // namespace velto::fs
