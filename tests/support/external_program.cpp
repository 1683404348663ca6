/*
 * Runs outside programs for tests and turns failures to start into an empty optional, so that a
 * test can check the result instead of catching exceptions.
 */
#include "support/external_program.h"

#include <exception>

#include "core/office/export/libreoffice.h"
#include "core/process/external_program.h"

namespace velto::test {

std::optional<std::filesystem::path> find_program(const std::string& name) {
  return process::find_on_search_path(name);
}

namespace {

// The run of argv with argv[0] looked up on the search path; nothing when it cannot be started.
std::optional<process::ProgramRun> run_found(std::vector<std::string> argv, std::chrono::seconds timeout) {
  if (argv.empty()) return std::nullopt;
  // A name with a slash is taken as a path and skips the search.
  if (argv.front().find('/') == std::string::npos) {
    const auto program = find_program(argv.front());
    if (!program) return std::nullopt;
    argv.front() = program->string();
  }
  try {
    return process::run_program(argv, timeout);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<int> run_program(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
  const auto run = run_found(argv, timeout);
  // The exit code is itself optional, so an empty one is passed on just like a run that never
  // started.
  return run ? run->exit_code : std::nullopt;
}

std::optional<std::string> program_output(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
  auto run = run_found(argv, timeout);
  // An empty exit code also compares unequal to 0, so a run without one gives nothing, even if it
  // wrote output.
  if (!run || run->exit_code != 0) return std::nullopt;
  return std::move(run->output);
}

std::optional<std::filesystem::path> convert_with_libreoffice(const std::filesystem::path& document,
                                                              const std::filesystem::path& out_dir) {
  // "report.docx" becomes "report.pdf" in out_dir.
  std::filesystem::path converted = out_dir / document.filename();
  converted.replace_extension(".pdf");
  try {
    return libreoffice_to_pdf(document, converted, {.timeout = std::chrono::seconds(120)});
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace velto::test
