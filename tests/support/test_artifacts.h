#pragma once
// The build tree's folder "test-artifacts" for pictures that tests make for people to look at.

#include <filesystem>

namespace velto::test {

// Created when missing; the folder beside CMakeCache.txt above the running test, else under the
// system's temporary folder.
std::filesystem::path artifacts_dir();

}  // namespace velto::test
