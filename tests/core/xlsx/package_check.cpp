/*
 * Handles .xlsx packages as maps from part name to bytes and lists their structural faults,
 * without using the workbook classes. Reading and writing are separate steps that rewrite_zip
 * joins to change single parts. The fault check first collects part names and content types, then
 * tests parts, relationships and tables against them. Faults are gathered in one list, so a single
 * call can report several.
 */
#include "package_check.h"

#include <pugixml.hpp>
#include <zip.h>

#include <set>
#include <stdexcept>

namespace velto::xlsx::test {
namespace {

// Changes ASCII letters only. Part names are compared without regard to case, so both sides of a
// lookup pass through here.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Keeps the final slash so that a relative target can be appended directly; a part at the root
// gives an empty text.
std::string folder_of(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// Resolves dot segments and drops empty ones: xl/worksheets/../media/a.png becomes xl/media/a.png.
// A ".." with nothing left to remove is ignored.
std::string normalise(const std::string& path) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    auto slash = path.find('/', begin);
    // Taking the end of the path as the last slash moves begin to size + 1, which ends the loop.
    if (slash == std::string::npos) slash = path.size();
    const auto piece = path.substr(begin, slash - begin);
    if (piece == "..") {
      if (!pieces.empty()) pieces.pop_back();
    } else if (!piece.empty() && piece != ".") {
      pieces.push_back(piece);
    }
    begin = slash + 1;
  }
  std::string out;
  for (const auto& p : pieces) out += (out.empty() ? "" : "/") + p;
  return out;
}

// The parser keeps a namespace prefix in the element name; cutting it makes x:Override and
// Override equal.
std::string local(const char* name) {
  std::string n = name;
  const auto colon = n.find(':');
  return colon == std::string::npos ? n : n.substr(colon + 1);
}

}  // namespace

std::map<std::string, std::string> read_parts(const std::filesystem::path& path) {
  int error = 0;
  zip_t* archive = zip_open(path.string().c_str(), ZIP_RDONLY, &error);
  if (!archive) throw std::runtime_error("not a zip: " + path.string());
  std::map<std::string, std::string> parts;
  const auto count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (st.size) zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    parts[st.name] = std::move(bytes);
  }
  zip_close(archive);
  return parts;
}

void write_zip(const std::filesystem::path& path, const std::map<std::string, std::string>& entries) {
  std::filesystem::remove(path);
  int error = 0;
  zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create zip");
  for (const auto& [name, bytes] : entries) {
    // The source only refers to the bytes, which libzip reads in zip_close, so the entries must
    // stay alive and unchanged until then. The final 0 leaves their ownership with the caller.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write zip");
}

// A nullopt removes the part, while a text replaces or adds it. The whole archive is written anew,
// with entries in name order.
void rewrite_zip(const std::filesystem::path& path, const std::map<std::string, std::optional<std::string>>& changes) {
  auto parts = read_parts(path);
  for (const auto& [name, bytes] : changes) {
    if (bytes) parts[name] = *bytes;
    else parts.erase(name);
  }
  write_zip(path, parts);
}

std::vector<std::string> package_faults(const std::filesystem::path& path) {
  std::vector<std::string> faults;
  const auto parts = read_parts(path);
  std::set<std::string> names;
  for (const auto& [name, bytes] : parts) names.insert(lower(name));

  pugi::xml_document types;
  if (!parts.count("[Content_Types].xml") || !types.load_string(parts.at("[Content_Types].xml").c_str()))
    return {"no [Content_Types].xml"};
  std::set<std::string> defaults;
  std::set<std::string> overrides;
  for (auto n : types.document_element().children()) {
    if (local(n.name()) == "Default") defaults.insert(lower(n.attribute("Extension").value()));
    if (local(n.name()) == "Override") {
      // PartName starts with a slash and zip entry names do not, so the first character is cut
      // before the lookup.
      const std::string part = lower(std::string(n.attribute("PartName").value()).substr(1));
      overrides.insert(part);
      if (!names.count(part)) faults.push_back("override of a missing part: " + part);
    }
  }
  for (const auto& [name, bytes] : parts) {
    if (name == "[Content_Types].xml" || name.back() == '/') continue;
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : lower(name.substr(dot + 1));
    // Either an Override for this very part or a Default for its extension is enough.
    if (!overrides.count(lower(name)) && !defaults.count(ext)) faults.push_back("no content type: " + name);
    if (ext == "xml" || ext == "rels") {
      pugi::xml_document doc;
      if (!doc.load_buffer(bytes.data(), bytes.size())) faults.push_back("broken XML: " + name);
    }
  }

  std::set<std::string> table_names;
  std::set<unsigned> table_ids;
  for (const auto& [name, bytes] : parts) {
    if (name.size() < 5 || name.substr(name.size() - 5) != ".rels") continue;
    const auto marker = name.rfind("_rels/");
    // Derives the owner by cutting "_rels/" (6) and ".rels" (5):
    // xl/worksheets/_rels/sheet1.xml.rels belongs to xl/worksheets/sheet1.xml. The package's own
    // _rels/.rels gives an empty owner, so its targets resolve from the root.
    const std::string source = name.substr(0, marker) + name.substr(marker + 6, name.size() - marker - 6 - 5);
    pugi::xml_document doc;
    doc.load_buffer(bytes.data(), bytes.size());
    std::set<std::string> ids;
    for (auto r : doc.document_element().children()) {
      if (!ids.insert(r.attribute("Id").value()).second) faults.push_back("repeated id in " + name);
      // External targets lie outside the package. The skip comes after the id check, because their
      // ids must be unique as well.
      if (std::string(r.attribute("TargetMode").value()) == "External") continue;
      std::string target = r.attribute("Target").value();
      // A leading slash counts from the package root, anything else from the owner's folder:
      // ../tables/table1.xml of a sheet in xl/worksheets/ becomes xl/tables/table1.xml.
      target = target.front() == '/' ? normalise(target.substr(1)) : normalise(folder_of(source) + target);
      if (!names.count(lower(target))) faults.push_back("missing target " + target + " of " + name);
    }
  }
  for (const auto& [name, bytes] : parts) {
    if (name.find("xl/tables/") != 0) continue;
    pugi::xml_document doc;
    doc.load_buffer(bytes.data(), bytes.size());
    const auto root = doc.document_element();
    // Names and ids must be unique across the workbook, not per sheet, so both sets are kept over
    // all table parts.
    if (!table_names.insert(lower(root.attribute("name").value())).second)
      faults.push_back(std::string("repeated table name ") + root.attribute("name").value());
    if (!table_ids.insert(root.attribute("id").as_uint()).second)
      faults.push_back("repeated table id " + std::to_string(root.attribute("id").as_uint()));
    for (char c : std::string(root.attribute("name").value()))
      if (c == ' ' || c == '-' || c == '/' || c == '.') faults.push_back(std::string("bad table name ") + root.attribute("name").value());
  }
  return faults;
}

}  // namespace velto::xlsx::test
