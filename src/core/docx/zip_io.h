#pragma once
// Whole-archive reading and writing of the ZIP container of an Office package, over the archive
// owners of the workbook layer (and so within its reading limits).

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velto::xlsx {
class ZipReader;
}

namespace velto::docx {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // member name, bytes

// Every member of the archive in its stored order. Fails with a ValueError naming the file when it is
// not a readable ZIP archive or unpacks past the reading limits, a FileNotFoundError when it does not exist.
ZipEntries read_zip_file(const std::filesystem::path& path);
// The archive opened for reading its members one by one, nothing inflated yet; fails as read_zip_file.
std::unique_ptr<xlsx::ZipReader> open_zip_file(const std::filesystem::path& path);

// A deflated archive of the members, in the given order, as bytes.
std::string write_zip_bytes(const ZipEntries& entries);

}  // namespace velto::docx
