/*
 * Keeps the table of tile source groups behind a mutex, works out which groups are active, and
 * turns address templates into request addresses and headers. Readers get a copy of the table, so
 * they can walk it without the lock while another thread replaces it. The environment lookup that
 * decides whether a group is active also fills the placeholders in its templates, and it reads the
 * environment afresh on each call.
 */
#include "domain/grid/tiles/tile_sources.h"

#include <cstdlib>
#include <mutex>

#include "core/process/environment.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "domain/grid/map/map_services.h"

namespace velto::grid {
namespace {

std::vector<std::string> numbered(std::string_view pattern, std::initializer_list<std::string_view> parts) {
  std::vector<std::string> out;
  for (std::string_view part : parts) out.push_back(text::replace(pattern, "{s}", part));
  return out;
}

std::string esri(std::string_view service) {
  return "https://server.arcgisonline.com/ArcGIS/rest/services/" + std::string(service) + "/MapServer/tile/{z}/{y}/{x}";
}

// Row order matters: the names are listed in it. The limits stand for concurrent downloads, the
// connector limit and the limit per host, in that order. The two keyed groups require only their
// key variable, because the style and map names have defaults.
std::vector<TileServerGroup> default_groups() {
  return {
      {"2ГИС (схема)", numbered("https://tile{s}.maps.2gis.com/tiles?x={x}&y={y}&z={z}&v=1", {"0", "1", "2", "3"})},
      {"Google Maps (RU)", numbered("https://mt{s}.google.com/vt/lyrs=m&hl=ru&x={x}&y={y}&z={z}", {"0", "1", "2", "3"})},
      {"CartoDB Voyager (EN)",
       numbered("https://{s}.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}.png", {"a", "b", "c", "d"})},
      {"OpenTopoMap (рельеф, EN)", numbered("https://{s}.tile.opentopomap.org/{z}/{x}/{y}.png", {"a", "b", "c"})},
      {"Wikimedia OSM Intl", {"https://maps.wikimedia.org/osm-intl/{z}/{x}/{y}.png"}, {}, {4, 8, 2}},
      {"Esri World Street Map (RU/EN)", {esri("World_Street_Map")}},
      {"Esri World Topo Map (RU/EN)", {esri("World_Topo_Map")}},
      {"Esri NatGeo World Map (EN)", {esri("NatGeo_World_Map")}},
      {"Geofabrik Raster Tile Server",
       {"https://tile.geofabrik.de/%%VELTO_GEOFABRIK_TILE_STYLE%%/%%VELTO_GEOFABRIK_TILE_KEY%%/{z}/{x}/{y}.png"},
       {GEOFABRIK_TILE_KEY_ENV}},
      {"MapTiler Cloud",
       {"https://api.maptiler.com/maps/%%VELTO_MAPTILER_TILES_ID%%/256/{z}/{x}/{y}.png?key=%%VELTO_MAPTILER_API_KEY%%"},
       {MAPTILER_API_KEY_ENV}},
      {"OpenStreetMap", numbered("https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png", {"a", "b", "c"}), {}, {2, 6, 2}},
  };
}

std::mutex& groups_mutex() {
  static std::mutex mutex;
  return mutex;
}

// The table is built on the first call. The reference points at the shared storage, so a caller
// must hold groups_mutex for as long as it uses it.
std::vector<TileServerGroup>& groups_storage() {
  static std::vector<TileServerGroup> groups = default_groups();
  return groups;
}

std::string_view placeholder_default(std::string_view name) {
  if (name == "VELTO_GEOFABRIK_TILE_STYLE") return "geofabrik_en";
  if (name == "VELTO_MAPTILER_TILES_ID") return "streets-v2";
  return "";
}

bool is_env_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Replaces each %%NAME%% made of capitals, digits and underscores; a marker with an empty name or
// no closing %% is copied through unchanged. With the variable unset, %%VELTO_MAPTILER_TILES_ID%%
// becomes streets-v2, while a name without a default becomes an empty text.
std::string fill_env_placeholders(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, 2) == "%%") {
      std::size_t end = i + 2;
      while (end < text.size() && is_env_name_char(text[end])) ++end;
      if (end > i + 2 && text.substr(end, 2) == "%%") {
        const std::string name(text.substr(i + 2, end - i - 2));
        const auto value = env_value(name.c_str());
        out += value ? *value : std::string(placeholder_default(name));
        // Going on after the closing marker means an inserted value is not scanned for
        // placeholders itself.
        i = end + 2;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

std::vector<TileServerGroup> tile_server_groups() {
  const std::lock_guard lock(groups_mutex());
  return groups_storage();
}

// An empty list brings back the default table. Copies handed out earlier keep their old contents.
void set_tile_server_groups(std::vector<TileServerGroup> groups) {
  const std::lock_guard lock(groups_mutex());
  groups_storage() = groups.empty() ? default_groups() : std::move(groups);
}

std::optional<std::string> env_value(const char* name) {
  // Through the wide environment on Windows: getenv there gives the code page, not UTF-8.
  auto value = process::environment_variable(name);
  // A blank value counts as unset, but a non-blank one is returned with its surrounding blanks.
  if (!value || text::strip(*value).empty()) return std::nullopt;
  return value;
}

bool tile_source_is_auto(const std::optional<std::string>& selection) {
  if (!selection) return true;
  const std::string_view trimmed = text::strip(*selection);
  return trimmed.empty() || trimmed == TILE_SOURCE_AUTO_LABEL || text::ascii_lower(trimmed) == "auto";
}

bool group_is_active(const TileServerGroup& group) {
  for (const std::string& name : group.required_env) {
    if (!env_value(name.c_str())) return false;
  }
  return true;
}

std::vector<std::string> tile_server_group_names_ordered() {
  std::vector<std::string> names;
  for (const TileServerGroup& group : tile_server_groups()) {
    if (group_is_active(group)) names.push_back(group.name);
  }
  return names;
}

// Lets a choice stored under the former name still match a group in the table; other names pass
// through unchanged.
std::string resolve_tile_group_alias(std::string_view name) {
  if (name == "Google Maps (схема, lyrs=m)") return "Google Maps (RU)";
  return std::string(name);
}

std::optional<std::string> normalize_saved_tile_source_panel_value(const std::optional<std::string>& label) {
  if (!label) return std::nullopt;
  const std::string trimmed(text::strip(*label));
  if (tile_source_is_auto(trimmed)) return trimmed;
  return resolve_tile_group_alias(trimmed);
}

std::optional<TileServerGroup> find_tile_group(std::string_view name) {
  for (TileServerGroup& group : tile_server_groups()) {
    // Moving is fine here because the loop walks a private copy, not the shared table. Inactive
    // groups are found too, and the first of equal names wins.
    if (group.name == name) return std::move(group);
  }
  return std::nullopt;
}

std::string build_tile_url(std::string_view template_text, int x, int y, int z, bool tms) {
  // TMS counts rows from the bottom: at zoom 3, row 2 becomes 8 - 1 - 2 = 5.
  const int row = tms ? (1 << z) - 1 - y : y;
  // Environment values go in before the coordinates, so {x}, {y} or {z} inside such a value is
  // filled as well.
  std::string url = fill_env_placeholders(template_text);
  url = text::replace(url, "{x}", std::to_string(x));
  url = text::replace(url, "{y}", std::to_string(row));
  return text::replace(url, "{z}", std::to_string(z));
}

// Finds the keys by their current environment values, not by their place in the address. An unset
// or blank key is skipped, so the search text is never empty.
std::string redact_tile_address(std::string_view address) {
  std::string out(address);
  for (const char* key : {GEOFABRIK_TILE_KEY_ENV, MAPTILER_API_KEY_ENV}) {
    if (const auto value = env_value(key)) out = text::replace(out, *value, "***");
  }
  return out;
}

std::vector<std::string> tile_request_headers(bool keep_alive) {
  const char* own = std::getenv(TILE_USER_AGENT_ENV);
  const std::string agent =
      own != nullptr ? std::string(own) : "VeltoMapDownloader/1.0 (+" + map_services().tile_contact + ")";
  std::vector<std::string> headers{"User-Agent: " + agent, "Accept: image/png,image/jpeg,image/webp,image/*,*/*;q=0.8"};
  if (keep_alive) headers.emplace_back("Connection: keep-alive");
  return headers;
}

}  // namespace velto::grid
