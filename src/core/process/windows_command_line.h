#pragma once
// A Windows command line from an argument vector, quoted so that CommandLineToArgvW (and the C
// runtime of the started program) gives back exactly those arguments: a program started with
// CreateProcessW receives one line, not a vector. Plain text on every system, so it is tested here.

#include <string>
#include <vector>

namespace velto::process {

// Appends one argument to `line`, separated by a space from what is there.
void append_windows_argument(std::wstring& line, const std::wstring& argument);

std::wstring windows_command_line(const std::vector<std::wstring>& arguments);

}  // namespace velto::process
