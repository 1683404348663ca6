#include "core/docx/zip_io.h"

#include <zip.h>

#include <fmt/format.h>

#include <memory>

#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto::docx {
namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::string zip_error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

ZipEntries read_zip_file(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path))
    throw FileNotFoundError(fmt::format("Файл не найден: {}", text::path_text(path)));
  int code = 0;
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(text::path_text(path).c_str(), ZIP_RDONLY, &code));
  if (!archive)
    throw ValueError(fmt::format("Файл не является архивом Office: {} ({})", text::path_text(path), zip_error_text(code)));

  ZipEntries entries;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0) continue;
    std::string name = stat.name;
    if (!name.empty() && name.back() == '/') continue;  // folder entry
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(archive.get(), i, 0);
    if (!file) throw ValueError(fmt::format("Не удалось прочитать {} в {}", name, text::path_text(path)));
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (got < 0 || static_cast<std::size_t>(got) != bytes.size())
      throw ValueError(fmt::format("Не удалось прочитать {} в {}", name, text::path_text(path)));
    entries.emplace_back(std::move(name), std::move(bytes));
  }
  return entries;
}

std::string write_zip_bytes(const ZipEntries& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw RuntimeError("Не удалось создать архив в памяти");
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(buffer);
    throw RuntimeError(fmt::format("Не удалось создать архив: {}", zip_error_strerror(&error)));
  }
  zip_source_keep(buffer);  // the bytes are read back after the archive is closed

  auto fail = [&](const std::string& what) {
    const std::string text = fmt::format("{}: {}", what, zip_strerror(archive));
    zip_discard(archive);
    zip_source_free(buffer);
    throw RuntimeError(text);
  };
  for (const auto& [name, bytes] : entries) {
    zip_source_t* member = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!member) fail("Не удалось добавить " + name);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), member, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(member);
      fail("Не удалось добавить " + name);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  if (zip_close(archive) != 0) fail("Не удалось записать архив");

  std::string out;
  zip_stat_t stat;
  if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
    out.resize(static_cast<std::size_t>(stat.size));
    const zip_int64_t got = zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    if (got < 0 || static_cast<std::size_t>(got) != out.size()) out.clear();
  }
  zip_source_free(buffer);
  if (out.empty()) throw RuntimeError("Не удалось прочитать записанный архив");
  return out;
}

}  // namespace velto::docx
