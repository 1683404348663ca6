#pragma once
// The raster-tile services of the map underlay: the ordered table of source groups with their mirror
// address templates, keys and download limits, the old names, the environment that adds keyed
// services or replaces the table, and the request headers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::grid {

inline constexpr std::string_view TILE_SOURCE_AUTO_LABEL = "Авто";
inline constexpr const char* TILE_SERVER_URL_ENV = "VELTO_TILE_SERVER_URL";
inline constexpr const char* TILE_TMS_Y_ENV = "VELTO_TILE_TMS_Y";
inline constexpr const char* TILE_USER_AGENT_ENV = "VELTO_TILE_USER_AGENT";
inline constexpr const char* GEOFABRIK_TILE_KEY_ENV = "VELTO_GEOFABRIK_TILE_KEY";
inline constexpr const char* MAPTILER_API_KEY_ENV = "VELTO_MAPTILER_API_KEY";

struct TileLimits {
  std::optional<int> max_concurrent;
  std::optional<long> connector_limit;
  std::optional<long> limit_per_host;
};

struct TileServerGroup {
  std::string name;
  // Templates with {x}, {y}, {z} and %%ENV_NAME%% placeholders.
  std::vector<std::string> mirrors;
  std::vector<std::string> required_env;
  TileLimits limits;
  bool tms = false;
};

// The table in its fixed order; replaceable as a whole (settings, tests).
std::vector<TileServerGroup> tile_server_groups();
void set_tile_server_groups(std::vector<TileServerGroup> groups);
// The OpenStreetMap mirrors' registered domain and the Wikimedia mirror's host.
inline constexpr std::string_view OSM_TILE_DOMAIN = "openstreetmap.org";
inline constexpr std::string_view WIKIMEDIA_TILE_HOST = "maps.wikimedia.org";

// None, blank, "Авто" or "auto" in any letter case.
bool tile_source_is_auto(const std::optional<std::string>& selection);
bool group_is_active(const TileServerGroup& group);
std::vector<std::string> tile_server_group_names_ordered();
// The alias target of an old name, else the name.
std::string resolve_tile_group_alias(std::string_view name);
std::optional<std::string> normalize_saved_tile_source_panel_value(const std::optional<std::string>& label);
std::optional<TileServerGroup> find_tile_group(std::string_view name);

// The environment's value when set and not blank.
std::optional<std::string> env_value(const char* name);
// The template with the environment placeholders filled and x, the row (2^z − 1 − y under TMS) and z put in.
std::string build_tile_url(std::string_view template_text, int x, int y, int z, bool tms);
// The address with the values of the tile keys hidden: every address that reaches a log line or an
// error text passes here.
std::string redact_tile_address(std::string_view address);

// "User-Agent" and "Accept" lines of every tile request ("Accept-Encoding" is curl's); the batch of
// tiles also asks for "Connection: keep-alive".
std::vector<std::string> tile_request_headers(bool keep_alive = false);

}  // namespace velto::grid
