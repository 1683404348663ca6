/*
 * Saves a document through a temporary file, so that the target is replaced only by a completely
 * written one. The usual path creates the temporary file, writes it and moves it onto the target.
 * If that move is refused, the finished file is moved to a free name; if permission fails earlier,
 * the last part writes the document directly to a free name. The temp_exists flag tells the
 * handlers whether there is still a file to remove.
 */
#include "domain/explanatory_notes/export/word/safe_save.h"

#include <fmt/format.h>

#include <random>
#include <system_error>

#include "core/docx/file_output.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/fs/os_error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"

namespace velto::notes {
namespace {

auto safe_save_logger() { return log::get("velto.domain.explanatory_notes.export.word.safe_save"); }

std::string shown_path(const std::filesystem::path& path) { return text::path_text(path); }

// Staying in the target's directory keeps the later rename on one volume. The mask keeps 48 bits,
// which are twelve hex digits: "note.docx" becomes "note_", the digits and ".docx".
std::filesystem::path temporary_beside(const std::filesystem::path& target) {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  std::filesystem::path name = target.stem();
  name += fmt::format("_{:012x}", engine() & 0xFFFFFFFFFFFFull);
  name += target.extension();
  return target.parent_path() / name;
}

// The error code is turned into an exception because save_document_safely() chooses its path by
// exception type; only a PermissionError leads to a fall-back name.
void default_move(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) fs::throw_os_error(error, to);
}

// Cleaning up must not throw, or it would hide the error being handled.
void remove_quietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

SaveResult save_document_safely(const docx::Document& document, const std::filesystem::path& target,
                                const SaveOperations& operations) {
  // The two operations are defaulted separately, so a caller can replace just one.
  const auto write = operations.write ? operations.write
                                      : [](const docx::Document& doc, const std::filesystem::path& path) {
                                          doc.write_to(path);
                                        };
  const auto move = operations.move ? operations.move : default_move;

  std::string refusal;  // the permission failure that sends the document to a fall-back name
  const std::filesystem::path temp = temporary_beside(target);
  bool temp_exists = false;
  try {
    docx::write_bytes(temp, {});
    // From here on a failure has to remove the file. After a successful move nothing is left under
    // the temporary name, so the flag is cleared again.
    temp_exists = true;
    write(document, temp);
    try {
      move(temp, target);
      temp_exists = false;
      VLOG_INFO(safe_save_logger(), "Successfully exported to {}", shown_path(target));
      return {target, std::nullopt};
    } catch (const PermissionError&) {
      // The document is already complete in the temporary file, so moving it is enough and it is
      // not written a second time.
      const std::filesystem::path fallback = fs::get_unique_filepath(target);
      try {
        move(temp, fallback);
        temp_exists = false;
      } catch (const std::exception& fallback_error) {
        remove_quietly(temp);
        temp_exists = false;
        // The PermissionError raised here is taken by the outer handler, so its text becomes the
        // refusal and the direct write below is still tried.
        rethrow_as(PermissionError(
            fmt::format("Не удалось сохранить документ: целевой файл занят, запись в {} тоже не удалась: {}",
                        shown_path(fallback), fallback_error.what())));
      }
      std::string warning = fmt::format(
          "Файл занят, сохранено в: {}. Закройте документ в Word и повторите расчёт для перезаписи.", shown_path(fallback));
      VLOG_WARN(safe_save_logger(), "{}", warning);
      return {fallback, std::move(warning)};
    }
  } catch (const PermissionError& e) {
    if (temp_exists) remove_quietly(temp);
    refusal = e.what();
  } catch (...) {
    if (temp_exists) remove_quietly(temp);
    throw;
  }

  // Reached only after a PermissionError. The free name is looked up anew, and the write goes
  // straight there without a temporary file.
  const std::filesystem::path fallback = fs::get_unique_filepath(target);
  try {
    write(document, fallback);
  } catch (const std::exception& fallback_error) {
    // The message carries both paths and both reasons, the earlier refusal and the failure of this
    // write.
    rethrow_as(PermissionError(fmt::format("Не удалось сохранить документ ни в {}, ни в {}: {}; резервная запись: {}",
                                           shown_path(target), shown_path(fallback), refusal, fallback_error.what())));
  }
  std::string warning = fmt::format("Не удалось записать в {}: {}. Сохранено в: {}", shown_path(target), refusal,
                                    shown_path(fallback));
  VLOG_WARN(safe_save_logger(), "{}", warning);
  return {fallback, std::move(warning)};
}

}  // namespace velto::notes
