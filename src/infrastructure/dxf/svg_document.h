#pragma once
// The element tree of one SVG picture: the root `svg` (width, height, viewBox in pixels), a white
// background `rect` and one group `g` that holds every drawn element and the common stroke width.

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace velto::dxf {

class SVGDocument {
 public:
  SVGDocument(int width_px, int height_px);
  SVGDocument(const SVGDocument&) = delete;
  SVGDocument& operator=(const SVGDocument&) = delete;

  pugi::xml_node root() const { return root_; }
  pugi::xml_node background() const { return background_; }
  pugi::xml_node group() const { return group_; }

  // The document indented by two blanks per level, UTF-8 with an XML declaration.
  std::string to_string() const;
  // Written through a temporary file and a rename.
  void save(const std::filesystem::path& path) const;

 private:
  pugi::xml_document document_;
  pugi::xml_node root_, background_, group_;
};

// Text for an element's content or attribute: characters XML 1.0 cannot hold are left out.
std::string xml_safe_text(std::string_view text);

}  // namespace velto::dxf
