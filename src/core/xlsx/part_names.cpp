/*
 * Does the path arithmetic for part names purely on text, without asking whether a part exists.
 * Targets are split into pieces, joined to or compared with the folder of the source part, and put
 * together again without a leading "/".
 */
#include "core/xlsx/part_names.h"

#include <vector>

namespace velto::xlsx {
namespace {

// Drops empty pieces, so "/xl//styles.xml" gives "xl" and "styles.xml". The pieces are views into
// `path`, which must outlive them.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    const auto slash = path.find('/', begin);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    if (end > begin) pieces.push_back(path.substr(begin, end - begin));
    if (slash == std::string_view::npos) break;
    begin = slash + 1;
  }
  return pieces;
}

std::string_view folder_of(std::string_view part) {
  const auto slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : part.substr(0, slash);
}

}  // namespace

std::string resolve_target(std::string_view source_part, std::string_view target) {
  std::vector<std::string_view> pieces;
  // A target with a leading "/" starts at the package root; any other starts in the source's
  // folder. From "xl/worksheets/sheet1.xml", "../media/a.png" drops "worksheets" and gives
  // "xl/media/a.png".
  if (target.empty() || target.front() != '/') pieces = split_path(folder_of(source_part));
  for (auto piece : split_path(target)) {
    if (piece == ".") continue;
    if (piece == "..") {
      // A ".." at the root is ignored, so the result cannot leave the package.
      if (!pieces.empty()) pieces.pop_back();
      continue;
    }
    pieces.push_back(piece);
  }
  std::string out;
  for (auto piece : pieces) {
    if (!out.empty()) out += '/';
    out += piece;
  }
  return out;
}

std::string relative_target(std::string_view source_part, std::string_view part) {
  const auto from = split_path(folder_of(source_part));
  const auto to = split_path(part);
  // Counts the leading folders both paths share; the last piece of `to` is its file name and must
  // stay in the result. From "xl/workbook.xml" to "xl/worksheets/sheet1.xml" one folder is shared,
  // which leaves "worksheets/sheet1.xml".
  std::size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string out;
  for (std::size_t i = common; i < from.size(); ++i) out += "../";
  for (std::size_t i = common; i < to.size(); ++i) {
    out += to[i];
    if (i + 1 < to.size()) out += '/';
  }
  return out;
}

std::string relationships_part_of(std::string_view part) {
  const auto folder = folder_of(part);
  const auto file = part.substr(folder.empty() ? 0 : folder.size() + 1);
  std::string out(folder);
  if (!out.empty()) out += '/';
  out += "_rels/";
  out += file;
  out += ".rels";
  return out;
}

std::string extension_of(std::string_view part) {
  const auto dot = part.rfind('.');
  const auto slash = part.rfind('/');
  // A dot before the last "/" belongs to a folder name: "a.b/c" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return ascii_lower(part.substr(dot + 1));
}

}  // namespace velto::xlsx
