#pragma once
// Outside programs (LibreOffice, Inkscape) run the one safe way: an argument vector, never a command
// shell; the program in a process group (a job on Windows) of its own; its standard output and errors
// captured as text; a time-out after which the whole group is killed, since such programs hand their
// work to children of their own.
//
//   const auto run = run_program({inkscape, "--export-type=emf", ...}, std::chrono::seconds(60));
//   if (run.timed_out()) ...; else if (*run.exit_code != 0) log(run.errors);

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::process {

struct ProgramRun {
  std::optional<int> exit_code;  // nothing: stopped at the time-out
  std::string output;            // what it wrote to its standard output
  std::string errors;            // what it wrote to its standard error

  bool timed_out() const { return !exit_code.has_value(); }
};

// Whether the path names a file this process may run.
bool is_executable(const std::filesystem::path& candidate);

// The first executable file of that name in the folders of the search path (PATH), or nothing.
std::optional<std::filesystem::path> find_on_search_path(std::string_view name);

// Runs argv[0] (a path to the program) with the other arguments as they are; its standard input is
// empty. A program killed by a signal ends with 128 + the signal number. OSError when it cannot be
// started.
ProgramRun run_program(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace velto::process
