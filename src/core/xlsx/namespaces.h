/*
 * Supplies the fixed identifiers that reading and writing a package share, with one helper that
 * builds a relationship type from its kind and another that cuts the kind out again. Programs
 * compare these texts character by character and do not fetch them as addresses, so they must stay
 * exactly as they are. Some short names occur in both namespaces: ns::chart is an XML namespace,
 * content_type::chart a media type.
 */
#pragma once
// Namespace, relationship-type and content-type names of the Office Open XML parts written here.

#include <string>
#include <string_view>

namespace velto::xlsx::ns {

inline constexpr std::string_view main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Also the stem of the types that relationship_type builds, so it carries no "/" at its end.
inline constexpr std::string_view relationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Namespace of the root element of a ".rels" part, not to be mixed up with the one above.
inline constexpr std::string_view package_relationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view content_types = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view drawing_main = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view spreadsheet_drawing =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr std::string_view chart = "http://schemas.openxmlformats.org/drawingml/2006/chart";

// Full relationship type of a kind: "worksheet" gives ".../officeDocument/2006/relationships/worksheet".
inline std::string relationship_type(std::string_view kind) {
  std::string type(relationships);
  type += '/';
  type += kind;
  return type;
}
// Kind of a relationship type: the text after its last "/" (so strict and transitional types agree).
inline std::string_view relationship_kind(std::string_view type) {
  // A type without "/" is its own kind, and one that ends in "/" has an empty kind.
  const auto slash = type.rfind('/');
  return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

}  // namespace velto::xlsx::ns

namespace velto::xlsx::content_type {

inline constexpr std::string_view workbook =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr std::string_view worksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr std::string_view styles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr std::string_view shared_strings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr std::string_view table = "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";
inline constexpr std::string_view comments =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
inline constexpr std::string_view vml_drawing = "application/vnd.openxmlformats-officedocument.vmlDrawing";
inline constexpr std::string_view drawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr std::string_view chart = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
// New packages register this for the extension "rels", so relationships parts need no override of
// their own.
inline constexpr std::string_view relationships = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr std::string_view xml = "application/xml";

}  // namespace velto::xlsx::content_type
