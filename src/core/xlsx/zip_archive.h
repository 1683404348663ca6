#pragma once
// Thin owners of libzip archives: a reader over a workbook file held in memory and a writer that
// builds a new archive in memory. Nothing here knows about workbooks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/xlsx/read_limits.h"

struct zip;
struct zip_source;

namespace velto::xlsx {

class ZipReader {
 public:
  // Reads the file into memory and opens it; throws FileNotFoundError, FormatError or SizeLimitError.
  static ZipReader open_file(const std::filesystem::path& path, const ReadLimits& limits);
  static ZipReader open_bytes(std::string bytes, const ReadLimits& limits);

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  const std::vector<std::string>& entry_names() const { return names_; }
  // Index of the entry with that name (exact, then ignoring ASCII case).
  std::optional<std::size_t> find(std::string_view name) const;
  // Decompressed content of an entry; throws SizeLimitError past the limits.
  std::string read(std::size_t index);

  zip* handle() const { return archive_; }

 private:
  ZipReader() = default;
  void open(std::string bytes);

  std::unique_ptr<std::string> bytes_;  // the archive's bytes; libzip reads from them
  zip* archive_ = nullptr;
  std::vector<std::string> names_;
  ReadLimits limits_;
  std::uint64_t read_total_ = 0;
};

class ZipWriter {
 public:
  ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  ~ZipWriter();

  // Adds an entry; `bytes` must stay alive until finish().
  void add(const std::string& name, std::string_view bytes);
  // Adds an entry whose content `next_chunk` produces piece by piece (it appends to the string it gets and
  // returns false at the end) while the archive is written; it must stay callable until finish().
  void add_stream(const std::string& name, std::function<bool(std::string&)> next_chunk);
  // Copies an entry of another archive as it is stored (still compressed).
  void add_copy(const std::string& name, const ZipReader& source, std::size_t index);
  // Writes the archive and returns its bytes.
  std::string finish();

 private:
  void check(bool ok, const char* what);

  struct Stream;

  zip_source* buffer_ = nullptr;
  zip* archive_ = nullptr;
  std::vector<std::unique_ptr<Stream>> streams_;
};

}  // namespace velto::xlsx
