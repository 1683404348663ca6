#include "core/office/export/libreoffice.h"

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/fs/temporary_folder.h"
#include "core/log/log.h"
#include "core/process/external_program.h"
#include "core/text/path_text.h"

#ifndef _WIN32
#include <cctype>
#include <vector>
#endif

namespace velto {
namespace {

auto logger() {
  static auto log = log::get("velto.core.office.export.libreoffice");
  return log;
}

constexpr const char* kProgram = "soffice";

#ifndef _WIN32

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
  const std::vector<std::string> argv = {text::path_text(*program),
                                         "--headless",
                                         "-env:UserInstallation=" + file_url(work.path() / "profile"),
                                         "--convert-to",
                                         options.convert_to,
                                         "--outdir",
                                         text::path_text(out_dir),
                                         text::path_text(std::filesystem::absolute(document))};
  VLOG_DEBUG(logger(), "LibreOffice: {} → PDF", text::path_text(document));
  const process::ProgramRun run = process::run_program(argv, options.timeout);
  if (run.timed_out())
    throw TimeoutError("LibreOffice не завершил преобразование за " + std::to_string(options.timeout.count()) +
                       " с: " + text::path_text(document));
  auto produced = out_dir / document.filename();
  produced.replace_extension(".pdf");
  if (*run.exit_code != 0 || !std::filesystem::is_regular_file(produced))
    throw RuntimeError("LibreOffice не преобразовал " + text::path_text(document) + " в PDF (код " +
                       std::to_string(*run.exit_code) + "): " + output_tail(run));
  move_into_place(produced, target);
  return target;
#endif
}

}  // namespace velto
