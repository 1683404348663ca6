#pragma once
// The outside addresses the map outputs use, kept in one place: the icons of the KML styles and the
// contact named in the tile downloader's User-Agent.

#include <string>

namespace velto::grid {

struct MapServices {
  std::string station_icon = "https://maps.google.com/mapfiles/kml/shapes/electronics.png";
  std::string substation_icon = "https://maps.google.com/mapfiles/kml/shapes/placemark_square.png";
  // Named after "VeltoMapDownloader/1.0 (+...)".
  std::string tile_contact;
};

// The program's settings: the contact is the maker's mail address.
const MapServices& map_services();

}  // namespace velto::grid
