#pragma once
// The grid objects as KML 2.2 placemarks for map viewers: stations and substations as points, each
// located piece of a power line as a line styled by its voltage class, with HTML descriptions.

#include <filesystem>
#include <string>

namespace velto::grid {

class Structure;

class KMLCreator {
 public:
  // True when the file was written; failures are logged.
  bool create_kml(const Structure* structure, const std::filesystem::path& path_file);
  // The document's text.
  static std::string kml_text(const Structure& structure);
  // "#line110Style" and the like for a line's nominal voltage.
  static std::string line_style_url(double u);
};

bool create_kml(const Structure* structure, const std::filesystem::path& path);

}  // namespace velto::grid
