#pragma once
// Where tasks of the `other` module that work on one chosen file put their results.

#include <filesystem>

namespace velto {

// The folder "other" beside the file (in its resolved parent folder), and in it a folder named after
// the current time, "%Y-%m-%d %H_%M_%S" followed by "." and the hundredths of a second. Nothing is
// created: the caller makes the folder when it writes.
std::filesystem::path dir_result_other_date(const std::filesystem::path& path_file);

}  // namespace velto
