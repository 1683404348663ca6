#include "core/docx/zip_io.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/zip_archive.h"

namespace velto::docx {

ZipEntries read_zip_file(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path))
    throw FileNotFoundError(fmt::format("Файл не найден: {}", text::path_text(path)));
  try {
    auto archive = xlsx::ZipReader::open_file(path, xlsx::ReadLimits{});
    ZipEntries entries;
    const auto& names = archive.entry_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!names[i].empty() && names[i].back() == '/') continue;  // folder entry
      entries.emplace_back(names[i], archive.read(i));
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
