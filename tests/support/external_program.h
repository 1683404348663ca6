#pragma once
// Running outside programs from tests (LibreOffice, poppler tools) with an argument vector and a
// time-out, never through a shell.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

// The program's path on the search path, or nothing.
std::optional<std::filesystem::path> find_program(const std::string& name);

// Runs argv[0] (looked up on the search path) with its output discarded; gives its exit code (128 + the
// signal number for a program killed by one), or nothing when it could not start or ran past the
// time-out (it is then killed).
std::optional<int> run_program(const std::vector<std::string>& argv, std::chrono::seconds timeout);

// Runs argv the same way and gives what it wrote to its standard output, or nothing when it could not
// start, failed or ran past the time-out.
std::optional<std::string> program_output(const std::vector<std::string>& argv, std::chrono::seconds timeout);

// Converts a document into <stem>.pdf in `out_dir` with the program's own LibreOffice conversion;
// gives the converted file, or nothing when LibreOffice is missing or fails.
std::optional<std::filesystem::path> convert_with_libreoffice(const std::filesystem::path& document,
                                                              const std::filesystem::path& out_dir);

}  // namespace velto::test
