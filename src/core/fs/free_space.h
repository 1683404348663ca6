#pragma once
// Whether a folder's disk has room for what a step is about to write, asked before the step starts,
// so that a full disk stops it with its reason instead of a half-written file met later.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velto::fs {

// "На диске нет места для {what}: в папке {folder} нужно около {n} МБ, свободно {m} МБ" when the disk
// of `folder` (or of its nearest existing parent) has less than `needed` bytes free; nothing when there
// is room or the disk cannot be asked.
std::optional<std::string> lack_of_space(const std::filesystem::path& folder, std::uintmax_t needed,
                                         std::string_view what);

}  // namespace velto::fs
