#pragma once
// Where the program runs from. An executable inside the build tree of a checkout runs "from the
// source tree": its default base folder is the source root, where resources/ and help/ live. An
// installed executable's default base folder is its own folder.

#include <filesystem>
#include <optional>

namespace velto {

// The running executable, absolute with links resolved.
std::filesystem::path executable_path();

// Whether the running executable lies in the build tree this program was built in.
bool running_from_source_tree();

// The default base folder of this process (see above).
std::filesystem::path default_base_dir();

// The same rules on explicit folders: the source root when `executable` lies under `binary_dir`, found
// as the nearest ancestor of `config_dir` whose CMakeLists.txt declares the project (else three levels
// above `config_dir`); otherwise the executable's folder.
std::filesystem::path default_base_dir(const std::filesystem::path& executable, const std::filesystem::path& binary_dir,
                                       const std::filesystem::path& config_dir);

}  // namespace velto
