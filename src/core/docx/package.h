#pragma once
// An Office Open XML package: named parts held as bytes until the writer asks for one as XML, the
// content-type list and the relationship parts. Parts that are never asked for are written back
// byte for byte.

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/docx/zip_io.h"

namespace velto::docx {

// Relationship types and content types the writer uses.
namespace rel_type {
inline constexpr const char* kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* kStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* kNumbering =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
inline constexpr const char* kImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
}  // namespace rel_type

namespace content_type {
inline constexpr const char* kNumbering =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
}  // namespace content_type

class Package {
 public:
  Package();
  explicit Package(ZipEntries entries);
  // The parts of an archive, each inflated only when it is first asked for as XML; parts never asked
  // for are copied into the written archive as they are stored.
  explicit Package(std::unique_ptr<xlsx::ZipReader> archive);
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  ~Package();

  // Part names are written without a leading slash ("word/document.xml").
  bool has_part(const std::string& name) const;
  // The part parsed as XML (parsed once, then edited in place). Fails with a ValueError when missing
  // or not well-formed.
  pugi::xml_document& xml(const std::string& name);
  // Adds or replaces a part from XML text or raw bytes.
  pugi::xml_document& put_xml(const std::string& name, const std::string& text);
  void put_bytes(const std::string& name, std::string bytes);

  // Content types.
  void add_default_content_type(const std::string& extension, const std::string& type);
  void add_override_content_type(const std::string& part_name, const std::string& type);

  // Relationships of a source part ("" for the package itself).
  std::optional<std::string> target_by_type(const std::string& source, const std::string& type);
  // Adds a relationship and gives its new id ("rId7").
  std::string add_relationship(const std::string& source, const std::string& type, const std::string& target);

  // The archive of every part: content types first, then the rest in their order of arrival.
  std::string to_zip_bytes() const;

 private:
  struct Part {
    std::optional<std::size_t> stored;          // member of `archive_` not inflated yet
    std::string bytes;                          // valid while `xml` is empty and nothing is stored
    std::unique_ptr<pugi::xml_document> xml;    // set once parsed
  };
  pugi::xml_document& relationships_of(const std::string& source);

  std::unique_ptr<xlsx::ZipReader> archive_;
  std::vector<std::string> order_;
  std::map<std::string, Part> parts_;
};

// The folder of a part name and the part name a relative target resolves to from it.
std::string part_folder(const std::string& part_name);
std::string resolve_target(const std::string& source_part, const std::string& target);

// Serialised XML text of a part (UTF-8 with the standalone declaration that Office writes).
std::string xml_text(const pugi::xml_document& doc);

}  // namespace velto::docx
