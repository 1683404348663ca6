/*
 * Builds the fixed frame of an SVG picture and turns the finished tree into a file. Callers add to
 * it through the node handles, which point into the document and are valid only while it lives.
 */
#include "infrastructure/dxf/svg_document.h"

#include <utility>

#include "core/fs/file_io.h"
#include "core/xlsx/xml_dom.h"

namespace velto::dxf {

SVGDocument::SVGDocument(int width_px, int height_px) {
  auto declaration = document_.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  root_ = document_.append_child("svg");
  root_.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
  root_.append_attribute("width") = width_px;
  root_.append_attribute("height") = height_px;
  root_.append_attribute("viewBox") =
      ("0 0 " + std::to_string(width_px) + " " + std::to_string(height_px)).c_str();
  // The background comes before the group because SVG paints in document order; after it, the
  // white would cover the drawing.
  background_ = root_.append_child("rect");
  background_.append_attribute("width") = width_px;
  background_.append_attribute("height") = height_px;
  background_.append_attribute("fill") = "white";
  group_ = root_.append_child("g");
}

std::string SVGDocument::to_string() const {
  xlsx::StringXmlWriter writer;
  document_.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  // A member of a local object is not moved on return by itself; the explicit move saves copying
  // the whole text.
  return std::move(writer.out);
}

void SVGDocument::save(const std::filesystem::path& path) const { fs::write_file_atomically(path, to_string()); }

std::string xml_safe_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, the bytes of non-ASCII letters are negative and would be dropped as
    // control characters without this cast. UTF-8 sequences pass whole, since their bytes are all
    // 0x80 or more.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    out += c;
  }
  return out;
}

}  // namespace velto::dxf
