#include "domain/grid/tiles/tile_sources.h"

#include <array>
#include <utility>

#include "core/process/environment.h"
#include "core/text/case.h"
#include "core/text/strings.h"

namespace velto::grid {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 1> GROUP_NAME_ALIASES{{
    {"Google Maps (схема, lyrs=m)", "Google Maps (RU)"},
}};

bool env_is_set(std::string_view name) {
  const std::optional<std::string> value = process::environment_variable(std::string(name).c_str());
  return value && !text::strip(*value).empty();
}

}  // namespace

const std::vector<TileServerGroup>& TILE_SERVER_GROUPS() {
  static const std::vector<TileServerGroup> groups{
      {"2ГИС (схема)",
       {"https://tile0.maps.2gis.com/tiles?x={x}&y={y}&z={z}", "https://tile1.maps.2gis.com/tiles?x={x}&y={y}&z={z}",
        "https://tile2.maps.2gis.com/tiles?x={x}&y={y}&z={z}", "https://tile3.maps.2gis.com/tiles?x={x}&y={y}&z={z}"},
       {},
       {}},
      {"Google Maps (RU)",
       {"https://mt0.google.com/vt/lyrs=m&hl=ru&x={x}&y={y}&z={z}", "https://mt1.google.com/vt/lyrs=m&hl=ru&x={x}&y={y}&z={z}",
        "https://mt2.google.com/vt/lyrs=m&hl=ru&x={x}&y={y}&z={z}", "https://mt3.google.com/vt/lyrs=m&hl=ru&x={x}&y={y}&z={z}"},
       {},
       {}},
      {"CartoDB Voyager (EN)",
       {"https://a.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}.png",
        "https://b.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}.png",
        "https://c.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}.png",
        "https://d.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}.png"},
       {},
       {}},
      {"OpenTopoMap (рельеф, EN)",
       {"https://a.tile.opentopomap.org/{z}/{x}/{y}.png", "https://b.tile.opentopomap.org/{z}/{x}/{y}.png",
        "https://c.tile.opentopomap.org/{z}/{x}/{y}.png"},
       {},
       {}},
      {"Wikimedia OSM Intl", {"https://maps.wikimedia.org/osm-intl/{z}/{x}/{y}.png"}, {}, {4, 8, 2}},
      {"Esri World Street Map (RU/EN)",
       {"https://server.arcgisonline.com/ArcGIS/rest/services/World_Street_Map/MapServer/tile/{z}/{y}/{x}"},
       {},
       {}},
      {"Esri World Topo Map (RU/EN)",
       {"https://server.arcgisonline.com/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/{z}/{y}/{x}"},
       {},
       {}},
      {"Esri NatGeo World Map (EN)",
       {"https://server.arcgisonline.com/ArcGIS/rest/services/NatGeo_World_Map/MapServer/tile/{z}/{y}/{x}"},
       {},
       {}},
      {"Geofabrik Raster Tile Server",
       {"https://%%VELTO_GEOFABRIK_TILE_STYLE%%.tile.geofabrik.de/%%VELTO_GEOFABRIK_TILE_KEY%%/{z}/{x}/{y}.png"},
       {"VELTO_GEOFABRIK_TILE_KEY"},
       {}},
      {"MapTiler Cloud",
       {"https://api.maptiler.com/maps/%%VELTO_MAPTILER_TILES_ID%%/256/{z}/{x}/{y}.png?key=%%VELTO_MAPTILER_API_KEY%%"},
       {"VELTO_MAPTILER_API_KEY"},
       {}},
      {"OpenStreetMap",
       {"https://a.tile.openstreetmap.org/{z}/{x}/{y}.png", "https://b.tile.openstreetmap.org/{z}/{x}/{y}.png",
        "https://c.tile.openstreetmap.org/{z}/{x}/{y}.png"},
       {},
       {2, 6, 2}},
  };
  return groups;
}

bool tile_group_is_active(const TileServerGroup& group) {
  for (const std::string_view name : group.required_env)
    if (!env_is_set(name)) return false;
  return true;
}

bool tile_source_is_auto(const std::optional<std::string>& selection) {
  if (!selection) return true;
  const std::string_view trimmed = text::strip(*selection);
  return trimmed.empty() || trimmed == TILE_SOURCE_AUTO_LABEL || text::ascii_lower(trimmed) == "auto";
}

std::vector<std::string> tile_server_group_names_ordered() {
  std::vector<std::string> names;
  for (const TileServerGroup& group : TILE_SERVER_GROUPS())
    if (tile_group_is_active(group)) names.emplace_back(group.name);
  return names;
}

std::optional<std::string> normalize_saved_tile_source_panel_value(const std::optional<std::string>& label) {
  if (!label) return std::nullopt;
  const std::string trimmed(text::strip(*label));
  if (tile_source_is_auto(trimmed)) return trimmed;
  for (const auto& [former, current] : GROUP_NAME_ALIASES)
    if (trimmed == former) return std::string(current);
  return trimmed;
}

}  // namespace velto::grid
