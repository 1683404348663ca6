/*
 * Moves whole ZIP archives between disk and memory through the workbook layer's reader and writer,
 * turning that layer's FormatError into a ValueError that names the file.
 */
#include "core/docx/zip_io.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/zip_archive.h"

namespace velto::docx {

std::unique_ptr<xlsx::ZipReader> open_zip_file(const std::filesystem::path& path) {
  // Checked first so that a missing path, or a folder, is reported as not found rather than as a
  // bad archive.
  if (!std::filesystem::is_regular_file(path))
    throw FileNotFoundError(fmt::format("Файл не найден: {}", text::path_text(path)));
  try {
    return std::make_unique<xlsx::ZipReader>(xlsx::ZipReader::open_file(path, xlsx::ReadLimits{}));
  } catch (const xlsx::FormatError& e) {
    rethrow_as(ValueError(fmt::format("Файл не является архивом Office: {} ({})", text::path_text(path), e.message())));
  }
}

ZipEntries read_zip_file(const std::filesystem::path& path) {
  auto archive = open_zip_file(path);
  // A member can turn out damaged only when it is read, after opening succeeded, so the same
  // translation is needed here.
  try {
    ZipEntries entries;
    const auto& names = archive->entry_names();
    // The index links a name to its bytes, as read() takes the position in entry_names().
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!names[i].empty() && names[i].back() == '/') continue;  // folder entry
      entries.emplace_back(names[i], archive->read(i));
    }
    return entries;
  } catch (const xlsx::FormatError& e) {
    rethrow_as(ValueError(fmt::format("Файл не является архивом Office: {} ({})", text::path_text(path), e.message())));
  }
}

std::string write_zip_bytes(const ZipEntries& entries) {
  xlsx::ZipWriter writer;
  for (const auto& [name, bytes] : entries) writer.add(name, bytes);
  return writer.finish();
}

}  // namespace velto::docx
