#pragma once
// The public tile services the map underlay may use, as an ordered table of source groups. The map
// panel offers "Авто" and the active groups; task files store the chosen group's name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::grid {

inline constexpr std::string_view TILE_SOURCE_AUTO_LABEL = "Авто";

struct TileDownloadLimits {
  std::optional<int> max_concurrent;
  std::optional<int> connector_limit;
  std::optional<int> limit_per_host;
};

struct TileServerGroup {
  std::string_view name;
  // Address templates with {x}, {y}, {z} and %%VARIABLE%% placeholders.
  std::vector<std::string_view> mirrors;
  // Environment variables that must be set (not blank) for the group to be offered.
  std::vector<std::string_view> required_env;
  TileDownloadLimits limits;
  bool tms = false;
};

// Every group in table order, active or not.
const std::vector<TileServerGroup>& TILE_SERVER_GROUPS();

bool tile_group_is_active(const TileServerGroup& group);
// None, a blank text, "Авто" or "auto" in any case (surrounding blanks ignored).
bool tile_source_is_auto(const std::optional<std::string>& selection);
// The names of the active groups in table order.
std::vector<std::string> tile_server_group_names_ordered();
// A stored choice as the panel shows it: none stays none, automatic choices stay as they are (trimmed),
// a former group name gives the current one, anything else comes back trimmed.
std::optional<std::string> normalize_saved_tile_source_panel_value(const std::optional<std::string>& label);

}  // namespace velto::grid
