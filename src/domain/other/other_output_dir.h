#pragma once
// Where tasks of the `other` module that work on one chosen file put their results.

#include <filesystem>

#include "infrastructure/utils/counter_time.h"

namespace velto {

// The folder "other" beside the file (in its resolved parent folder), and in it a folder named after
// the current time, "%Y-%m-%d %H_%M_%S" followed by "." and the hundredths of a second. Nothing is
// created.
std::filesystem::path dir_result_other_date(const std::filesystem::path& path_file);

// That folder made for a run: a task started in the same hundredth as another takes the next
// hundredth's name that is still free, so no two share a folder.
std::filesystem::path make_dir_result_other_date(const std::filesystem::path& path_file,
                                                 const CounterTime& start = CounterTime());

}  // namespace velto
