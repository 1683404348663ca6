/*
 * Checks which tile groups the panel offers and how a stored choice is turned into the text it
 * shows. Keyed groups depend on environment variables, so the first test sets those before asking
 * for the list.
 */
#include "domain/grid/tiles/tile_sources.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/scoped_env.h"

namespace velto::test {
namespace {

bool offered(const std::string& name) {
  const std::vector<std::string> names = grid::tile_server_group_names_ordered();
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(TileSources, KeyedGroupsAreOfferedOnlyWithTheirKeyAndTheOrderIsTheTables) {
  ScopedEnv no_maptiler("VELTO_MAPTILER_API_KEY", std::nullopt);
  // A key of blanks counts as no key, so the group stays hidden.
  ScopedEnv blank_geofabrik("VELTO_GEOFABRIK_TILE_KEY", "  ");
  const std::vector<std::string> names = grid::tile_server_group_names_ordered();
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names.front(), "2ГИС (схема)");
  EXPECT_EQ(names.back(), "OpenStreetMap");
  EXPECT_FALSE(offered("MapTiler Cloud"));
  EXPECT_FALSE(offered("Geofabrik Raster Tile Server"));
  ScopedEnv key("VELTO_MAPTILER_API_KEY", "k");
  EXPECT_TRUE(offered("MapTiler Cloud"));
  // The keyed group takes index 8, where OpenStreetMap stood in the list of nine.
  EXPECT_EQ(grid::tile_server_group_names_ordered()[8], "MapTiler Cloud");
}

TEST(TileSources, StoredChoicesNormaliseToWhatThePanelShows) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> shown;
  };
  // Automatic choices are trimmed but keep their spelling, and unknown names survive, so a stored
  // setting is not lost.
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt},
      {" AUTO ", "AUTO"},
      {"Авто", "Авто"},
      {"", ""},
      {"Google Maps (схема, lyrs=m)", "Google Maps (RU)"},
      {"  OpenStreetMap ", "OpenStreetMap"},
      {"Нет такого", "Нет такого"},
  };
  for (const Case& c : cases) EXPECT_EQ(grid::normalize_saved_tile_source_panel_value(c.stored), c.shown);
  EXPECT_TRUE(grid::tile_source_is_auto(std::string(" auto ")));
  EXPECT_FALSE(grid::tile_source_is_auto(std::string("OpenStreetMap")));
}

}  // namespace
}  // namespace velto::test
