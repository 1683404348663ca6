#pragma once
// The build tree's folder "test-artifacts" for pictures that tests make for people to look at.

#include <filesystem>

namespace velto::test {

// Created when missing; the folder beside CMakeCache.txt above the running test, else under the
// system's temporary folder.
std::filesystem::path artifacts_dir();
// Copies `file` into artifacts_dir() as `name`, replacing an earlier run's copy (MinGW's copy_file
// will not overwrite on Windows).
void keep_artifact(const std::filesystem::path& file, const std::filesystem::path& name);

}  // namespace velto::test
