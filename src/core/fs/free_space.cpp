/*
 * Compares the free space of a folder's disk with the bytes needed and words the shortage as a
 * message.
 */
#include "core/fs/free_space.h"

#include <fmt/format.h>

#include "core/text/path_text.h"

namespace velto::fs {

std::optional<std::string> lack_of_space(const std::filesystem::path& folder, std::uintmax_t needed,
                                         std::string_view what) {
  std::error_code ec;
  std::filesystem::path probe = folder;
  // The folder may not exist yet, so the walk goes up to a parent that does. A relative path can
  // run out and become ".", and a root, being its own parent, ends the loop.
  while (!probe.empty() && !std::filesystem::exists(probe, ec)) {
    if (probe == probe.parent_path()) break;
    probe = probe.parent_path();
  }
  const auto space = std::filesystem::space(probe.empty() ? std::filesystem::path(".") : probe, ec);
  if (ec || space.available >= needed) return std::nullopt;
  // The need is rounded up and the free space down: 1500000 bytes needed and 1400000 free read as
  // 2 and 1.
  constexpr std::uintmax_t kMegabyte = 1u << 20;
  return fmt::format("На диске нет места для {}: в папке {} нужно около {} МБ, свободно {} МБ", what,
                     text::path_text(folder), (needed + kMegabyte - 1) / kMegabyte, space.available / kMegabyte);
}

}  // namespace velto::fs
