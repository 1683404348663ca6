/*
 * Keeps the parts of a document package in memory and writes them back as one archive. A part
 * moves from stored in the source archive, to bytes, to a parsed tree, and xml() drives that path
 * on demand. Content types and relationships are ordinary parts edited through the same xml()
 * call, and are created from empty templates when first needed. `parts_` holds the content and
 * `order_` the writing order, so a name must be entered in both. to_zip_bytes takes each part in
 * whatever state it has reached.
 */
#include "core/docx/package.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "core/error/error.h"
#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/zip_archive.h"

namespace velto::docx {
namespace {

constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kContentTypesXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
constexpr const char* kRelationshipsXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>)";

// "word/document.xml" gives "word/_rels/document.xml.rels"; the empty source stands for the
// package itself.
std::string rels_part_of(const std::string& source) {
  if (source.empty()) return "_rels/.rels";
  const std::string folder = part_folder(source);
  const std::string file = source.substr(folder.size());
  return folder + "_rels/" + file + ".rels";
}

}  // namespace

// The trailing slash is kept, so a folder and a file name can be joined directly; a part at the
// root gives an empty string.
std::string part_folder(const std::string& part_name) {
  const auto slash = part_name.rfind('/');
  return slash == std::string::npos ? std::string() : part_name.substr(0, slash + 1);
}

// A target with a leading slash counts from the package root and just loses that slash. Otherwise
// "word/document.xml" with "../media/a.png" gives "media/a.png". A ".." above the root is ignored.
std::string resolve_target(const std::string& source_part, const std::string& target) {
  if (!target.empty() && target.front() == '/') return target.substr(1);
  std::vector<std::string> pieces;
  std::stringstream joined(part_folder(source_part) + target);
  for (std::string piece; std::getline(joined, piece, '/');) {
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!pieces.empty()) pieces.pop_back();
      continue;
    }
    pieces.push_back(piece);
  }
  std::string out;
  for (const auto& piece : pieces) out += (out.empty() ? "" : "/") + piece;
  return out;
}

std::string xml_text(const pugi::xml_document& doc) {
  std::ostringstream out;
  out << R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" << "\n";
  // The declaration is written by hand above, so pugixml must not add a second one. Raw format
  // adds no indentation, which could otherwise end up as extra white space in the part.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

Package::Package() = default;
Package::~Package() = default;

Package::Package(ZipEntries entries) {
  for (auto& [name, bytes] : entries) put_bytes(name, std::move(bytes));
}

// Only names and archive positions are recorded here. For a repeated name the first entry stays,
// and its index `i` is what later reads and copies use.
Package::Package(std::unique_ptr<xlsx::ZipReader> archive) : archive_(std::move(archive)) {
  const auto& names = archive_->entry_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty() || names[i].back() == '/' || has_part(names[i])) continue;  // folder entry or repeat
    order_.push_back(names[i]);
    parts_[names[i]].stored = i;
  }
}

bool Package::has_part(const std::string& name) const { return parts_.count(name) != 0; }

// The returned reference survives adding other parts, because map nodes do not move and the tree
// is held by pointer. Replacing this same part through put_bytes or put_xml destroys the tree, and
// with it every node handle taken from it.
pugi::xml_document& Package::xml(const std::string& name) {
  auto it = parts_.find(name);
  if (it == parts_.end()) throw ValueError(fmt::format("В документе нет части {}", name));
  Part& part = it->second;
  if (part.stored) {
    try {
      part.bytes = archive_->read(*part.stored);
    } catch (const xlsx::FormatError& e) {
      rethrow_as(ValueError(fmt::format("Часть {} документа повреждена: {}", name, e.message())));
    }
    // Cleared only after the read succeeded, so a part that failed to read is still marked as
    // stored.
    part.stored.reset();
  }
  if (!part.xml) {
    auto doc = std::make_unique<pugi::xml_document>();
    // Keeps white space that is the sole content of an element, as in a w:t holding one space,
    // while blanks between elements are dropped.
    const pugi::xml_parse_result parsed = doc->load_buffer(part.bytes.data(), part.bytes.size(),
                                                           pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) throw ValueError(fmt::format("Часть {} документа повреждена: {}", name, parsed.description()));
    part.xml = std::move(doc);
    // From here on the tree is the part's content. When parsing fails this is not reached, so the
    // bytes stay and the next call reports the same error.
    part.bytes.clear();
  }
  return *part.xml;
}

pugi::xml_document& Package::put_xml(const std::string& name, const std::string& text) {
  put_bytes(name, text);
  return xml(name);
}

// A replaced part keeps its place in the order. The name must be checked before `parts_[name]`
// creates the entry. The stored index and the tree are both dropped because to_zip_bytes looks at
// them before the bytes, and a leftover would win over the new content.
void Package::put_bytes(const std::string& name, std::string bytes) {
  if (!has_part(name)) order_.push_back(name);
  Part& part = parts_[name];
  part.stored.reset();
  part.bytes = std::move(bytes);
  part.xml.reset();
}

// Pass the extension in lower case: only the names already in the list are lowered before
// comparing. An extension that is already listed keeps its present type.
void Package::add_default_content_type(const std::string& extension, const std::string& type) {
  if (!has_part(kContentTypesPart)) put_bytes(kContentTypesPart, kContentTypesXml);
  pugi::xml_node types = xml(kContentTypesPart).document_element();
  for (pugi::xml_node item : types.children("Default")) {
    std::string known = item.attribute("Extension").value();
    std::transform(known.begin(), known.end(), known.begin(), [](unsigned char c) { return std::tolower(c); });
    if (known == extension) return;
  }
  // Put in front so that default entries stay ahead of the overrides, which are appended.
  pugi::xml_node item = types.prepend_child("Default");
  item.append_attribute("Extension") = extension.c_str();
  item.append_attribute("ContentType") = type.c_str();
}

void Package::add_override_content_type(const std::string& part_name, const std::string& type) {
  if (!has_part(kContentTypesPart)) put_bytes(kContentTypesPart, kContentTypesXml);
  pugi::xml_node types = xml(kContentTypesPart).document_element();
  // Part names in the content-type list start with a slash, unlike the names used by this class.
  const std::string key = "/" + part_name;
  for (pugi::xml_node item : types.children("Override")) {
    if (key == item.attribute("PartName").value()) {
      item.attribute("ContentType") = type.c_str();
      return;
    }
  }
  pugi::xml_node item = types.append_child("Override");
  item.append_attribute("PartName") = key.c_str();
  item.append_attribute("ContentType") = type.c_str();
}

pugi::xml_document& Package::relationships_of(const std::string& source) {
  const std::string name = rels_part_of(source);
  if (!has_part(name)) put_bytes(name, kRelationshipsXml);
  return xml(name);
}

std::optional<std::string> Package::target_by_type(const std::string& source, const std::string& type) {
  // Checked first because relationships_of would create the missing part, and a mere lookup should
  // not add one to the package.
  if (!has_part(rels_part_of(source))) return std::nullopt;
  for (pugi::xml_node rel : relationships_of(source).document_element().children("Relationship")) {
    // An external target is an address outside the package, so it cannot be resolved to a part
    // name. The first match is returned.
    if (type == rel.attribute("Type").value() && std::string(rel.attribute("TargetMode").value()) != "External")
      return resolve_target(source, rel.attribute("Target").value());
  }
  return std::nullopt;
}

// Takes one more than the largest number in use, leaving gaps alone: with rId1 and rId7 the new id
// is rId8. Ids of another form do not count. The target is written as given, so it must be
// relative to the source's folder or start with a slash.
std::string Package::add_relationship(const std::string& source, const std::string& type, const std::string& target) {
  pugi::xml_node root = relationships_of(source).document_element();
  int largest = 0;
  for (pugi::xml_node rel : root.children("Relationship")) {
    const std::string id = rel.attribute("Id").value();
    if (id.rfind("rId", 0) == 0) largest = std::max(largest, std::atoi(id.c_str() + 3));
  }
  const std::string id = fmt::format("rId{}", largest + 1);
  pugi::xml_node rel = root.append_child("Relationship");
  rel.append_attribute("Id") = id.c_str();
  rel.append_attribute("Type") = type.c_str();
  rel.append_attribute("Target") = target.c_str();
  return id;
}

std::string Package::to_zip_bytes() const {
  // Texts of parsed parts live here until the archive is finished.
  std::vector<std::string> texts;
  // Each part adds at most one text, so the vector never reallocates. Growth would move the
  // strings, and views of them held by the writer would no longer be valid.
  texts.reserve(parts_.size());
  xlsx::ZipWriter writer;
  auto add = [&](const std::string& name, const Part& part) {
    if (part.stored) {
      writer.add_copy(name, *archive_, *part.stored);
    } else if (part.xml) {
      writer.add(name, texts.emplace_back(xml_text(*part.xml)));
    } else {
      writer.add(name, part.bytes);
    }
  };
  if (auto it = parts_.find(kContentTypesPart); it != parts_.end()) add(it->first, it->second);
  for (const auto& name : order_) {
    if (name == kContentTypesPart) continue;
    add(name, parts_.at(name));
  }
  return writer.finish();
}

}  // namespace velto::docx
