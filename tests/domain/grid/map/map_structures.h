/*
 * Fills a Structure with substations, stations and power lines built in code, without reading any
 * source file. args prepares constructor arguments with printing switched off; the add_ functions
 * build the object from them, set its voltage, region and position, move it into the structure and
 * return a reference to it. The structure owns the object from then on, so the reference must not
 * outlive it.
 */
#pragma once
// Small grid structures for the map tests: located or unlocated substations, stations and lines.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/grid/structure.h"

namespace velto::grid::test_support {

inline ObjectArgs args(const std::string& type, const std::string& name, double u) {
  ObjectArgs made;
  made.type_ = type;
  made.name = name;
  made.u_nom = u;
  made.print_ = false;
  return made;
}

inline Substation& add_substation(Structure& s, const std::string& name, double u, double lon = 0, double lat = 0) {
  auto object = std::make_unique<Substation>(args("Подстанция", name, u));
  // Assigned again after construction, so the voltage is exactly u whatever the constructor
  // derived from the arguments.
  object->u_nom = u;
  // Only a pair of zeros means no location: lon 0 with lat 56 still fills geo.
  if (lon != 0 || lat != 0) object->geo.emplace(lon, lat, RegionFields{"Томская область"});
  s.substations.push_back(std::move(object));
  return *s.substations.back();
}

inline Station& add_station(Structure& s, const std::string& name, double u, double lon = 0, double lat = 0) {
  auto object = std::make_unique<Station>(args("Станция", name, u));
  object->u_nom = u;
  if (lon != 0 || lat != 0) object->geo.emplace(lon, lat, RegionFields{"Томская область"});
  s.stations.push_back(std::move(object));
  return *s.stations.back();
}

// Each piece a list of (latitude, longitude) pairs with optional OSM tags.
struct Piece {
  std::vector<LatLon> coordinates;
  std::optional<std::string> tags;
};

inline PowerLines& add_line(Structure& s, const std::string& name, double u, const std::vector<Piece>& pieces) {
  auto object = std::make_unique<PowerLines>(args("ЛЭП", name, u));
  object->u_nom = u;
  // An empty piece list gives a line with no geometry.
  for (const Piece& piece : pieces) object->all_geo.emplace_back(piece.coordinates, RegionFields{"Томская область"}, piece.tags);
  s.power_lines.push_back(std::move(object));
  return *s.power_lines.back();
}

}  // namespace velto::grid::test_support
