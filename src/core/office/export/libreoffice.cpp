#include "core/office/export/libreoffice.h"

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/fs/temporary_folder.h"
#include "core/log/log.h"
#include "core/office/export/libreoffice_export_script.h"
#include "core/process/external_program.h"
#include "core/text/path_text.h"

#ifndef _WIN32
#include <cctype>
#include <optional>
#include <vector>
#endif

namespace velto {
namespace {

constexpr const char* kProgram = "soffice";

#ifndef _WIN32

auto libreoffice_logger() {
  static auto log = log::get("velto.core.office.export.libreoffice");
  return log;
}

// The export script's exit code when its Python cannot import the uno module.
constexpr int kNoUnoModule = 3;

// A file URL of an absolute path, every byte outside the unreserved set and "/" percent-encoded.
std::string file_url(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : text::path_text(path)) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// The end of LibreOffice's output, for error texts.
std::string output_tail(const process::ProgramRun& run) {
  std::string text = run.output + run.errors;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  constexpr std::size_t kTail = 600;
  if (text.size() > kTail) text = "…" + text.substr(text.size() - kTail);
  return text;
}

// Moves a finished file onto the target: a rename within one file system, else a crash-safe copy.
void move_into_place(const std::filesystem::path& from, const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(from, target, error);
  if (!error) return;
  fs::write_file_atomically(target, fs::read_file_bytes(from));
}

// A Python that can import LibreOffice's uno module: the one bundled beside soffice (LibreOffice's own
// builds), else the system's, for which Debian's python3-uno installs it. A python3 found first on the
// search path (a virtual environment, pyenv) usually lacks it and comes last.
std::optional<std::filesystem::path> uno_python(const std::filesystem::path& soffice) {
  std::error_code error;
  const auto program = std::filesystem::canonical(soffice, error);
  if (!error && process::is_executable(program.parent_path() / "python")) return program.parent_path() / "python";
  if (process::is_executable("/usr/bin/python3")) return std::filesystem::path("/usr/bin/python3");
  return process::find_on_search_path("python3");
}

// The export through UNO, which updates the document's indexes and fields first; nothing when no
// Python with the uno module is at hand.
std::optional<process::ProgramRun> export_through_uno(const std::vector<std::string>& office,
                                                      const std::filesystem::path& document,
                                                      const std::filesystem::path& produced,
                                                      const std::filesystem::path& work,
                                                      const LibreOfficeOptions& options) {
  const auto python = uno_python(office.front());
  if (!python) {
    VLOG_WARN(libreoffice_logger(), "Python 3 не найден: указатели и поля документа не обновляются перед экспортом в PDF");
    return std::nullopt;
  }
  const auto script = work / "libreoffice_export.py";
  fs::write_file_atomically(script, detail::libreoffice_export_script());
  std::vector<std::string> argv = {text::path_text(*python), text::path_text(script), text::path_text(document),
                                   text::path_text(produced), options.convert_to};
  argv.insert(argv.end(), office.begin(), office.end());
  process::ProgramRun run = process::run_program(argv, options.timeout);
  if (run.exit_code == kNoUnoModule) {
    VLOG_WARN(libreoffice_logger(), "Модуль uno недоступен ({}): указатели и поля документа не обновляются перед экспортом в PDF",
              text::path_text(*python));
    return std::nullopt;
  }
  return run;
}

// The plain --convert-to of soffice.
process::ProgramRun convert_directly(std::vector<std::string> office, const std::filesystem::path& document,
                                     const std::filesystem::path& out_dir, const LibreOfficeOptions& options) {
  office.insert(office.end(), {"--convert-to", options.convert_to, "--outdir", text::path_text(out_dir),
                               text::path_text(document)});
  return process::run_program(office, options.timeout);
}

#endif

}  // namespace

bool libreoffice_available() {
#ifdef _WIN32
  return false;
#else
  return process::find_on_search_path(kProgram).has_value();
#endif
}

std::filesystem::path libreoffice_to_pdf(const std::filesystem::path& document, const std::filesystem::path& target,
                                         const LibreOfficeOptions& options) {
  if (!std::filesystem::is_regular_file(document))
    throw FileNotFoundError("Файл для преобразования в PDF не найден: " + text::path_text(document));
#ifdef _WIN32
  (void)target;
  (void)options;
  throw RuntimeError("Преобразование в PDF через LibreOffice на Windows не используется");
#else
  const auto program = process::find_on_search_path(kProgram);
  if (!program) throw FileNotFoundError("LibreOffice (soffice) не найден: преобразование в PDF невозможно");

  fs::TemporaryFolder work("soffice");
  const auto out_dir = work.path() / "out";
  std::filesystem::create_directories(out_dir);
  const auto source = std::filesystem::absolute(document);
  auto produced = out_dir / document.filename();
  produced.replace_extension(".pdf");
  // The same program, private profile and time-out on either road.
  const std::vector<std::string> office = {text::path_text(*program), "--headless",
                                           "-env:UserInstallation=" + file_url(work.path() / "profile")};
  VLOG_DEBUG(libreoffice_logger(), "LibreOffice: {} → PDF", text::path_text(document));
  std::optional<process::ProgramRun> exported = export_through_uno(office, source, produced, work.path(), options);
  const process::ProgramRun run = exported ? std::move(*exported) : convert_directly(office, source, out_dir, options);
  if (run.timed_out())
    throw TimeoutError("LibreOffice не завершил преобразование за " + std::to_string(options.timeout.count()) +
                       " с: " + text::path_text(document));
  if (*run.exit_code != 0 || !std::filesystem::is_regular_file(produced))
    throw RuntimeError("LibreOffice не преобразовал " + text::path_text(document) + " в PDF (код " +
                       std::to_string(*run.exit_code) + "): " + output_tail(run));
  move_into_place(produced, target);
  return target;
#endif
}

}  // namespace velto
