/*
 * Checks map downloading in three layers: tile arithmetic, the choice of a tile source from panel
 * text and environment variables, and whole downloads from a local HTTPS server. The server
 * fixture answers by request path, and a test steers it by installing tile groups whose templates
 * point at those paths. Groups and environment variables are process-wide state, so the tests set
 * them explicitly and the fixture drops its groups afterwards. Downloads are judged by the saved
 * picture, the log and the requests the server received.
 */
#include "domain/grid/tiles/map_downloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/image/image_codec.h"
#include "domain/grid/tiles/tile_math.h"
#include "infrastructure/http/https_session.h"
#include "support/local_https_server.h"
#include "support/local_tls.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::grid {
namespace {

using velto::test::HttpExchange;
using velto::test::HttpReply;

TEST(TileMath, NumbersPixelsAndEstimates) {
  // Zoom 1 has two tiles per axis, so (0 + 180) / 360 · 2 = 1 and the equator falls on row 1.
  EXPECT_EQ(lonlat_to_tile(0, 0, 1), (std::pair{1, 1}));
  EXPECT_EQ(lonlat_to_tile(-180, 85.05, 3), (std::pair{0, 0}));
  // For the column, (84.95 + 180) / 360 · 4096 ≈ 3014.5, cut down to 3014.
  EXPECT_EQ(lonlat_to_tile(84.95, 56.45, 12), (std::pair{3014, 1266}));
  // One tile at zoom 12 spans 360 / 4096 = 0.087890625 degrees, so this longitude is pixel 128 of
  // 256. The equator is a tile edge, hence row pixel 0.
  const auto [px, py] = pixel_in_tile(0.0439453125, 0, 12);  // half a tile east of Greenwich
  EXPECT_EQ(px, 128);
  EXPECT_EQ(py, 0);
  EXPECT_NEAR(estimate_map_size_mb({84, 56, 85, 57}, 12), 4.8, 1e-9);
  // The estimate grows with the area in degrees: 20 × 10 = 200 square degrees at 4.8 MB each gives
  // 960 MB, above the 500 MB limit that the next call enforces by throwing.
  EXPECT_NEAR(estimate_map_size_mb({70, 50, 90, 60}, 12), 960, 1e-9);
  AsyncMapDownloader downloader;
  try {
    downloader.create_map_async({70, 50, 90, 60}, "never.jpg", 12);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Размер файла (960.0 MB) превышает лимит (500.0 MB)");
  }
}

TEST(TileSources, AutomaticChoicesAliasesAndKeyedGroups) {
  // A key set on the host would add a group and break the counts below, so both are removed first.
  velto::test::ScopedEnv no_key(MAPTILER_API_KEY_ENV, std::nullopt);
  velto::test::ScopedEnv no_geofabrik(GEOFABRIK_TILE_KEY_ENV, std::nullopt);
  for (const char* text : {"", "  ", "Авто", "AUTO", " auto "}) EXPECT_TRUE(tile_source_is_auto(std::string(text))) << text;
  EXPECT_TRUE(tile_source_is_auto(std::nullopt));
  EXPECT_FALSE(tile_source_is_auto(std::string("OpenStreetMap")));
  // A stored older label is trimmed and mapped to the present group name, while an unknown name
  // comes back unchanged.
  EXPECT_EQ(normalize_saved_tile_source_panel_value(std::string(" Google Maps (схема, lyrs=m) ")), "Google Maps (RU)");
  EXPECT_EQ(normalize_saved_tile_source_panel_value(std::string("Нет такого")), "Нет такого");
  EXPECT_EQ(normalize_saved_tile_source_panel_value(std::nullopt), std::nullopt);

  const auto names = tile_server_group_names_ordered();
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names.front(), "2ГИС (схема)");
  EXPECT_EQ(names.back(), "OpenStreetMap");
  {
    velto::test::LogCapture log;
    // A group without its key does not fail the constructor: it warns and falls back to probing
    // all nine groups. An unknown name does the same with another warning.
    const AsyncMapDownloader fixed(12, 10, true, 3, std::string("MapTiler Cloud"));
    EXPECT_EQ(fixed.groups_to_probe.size(), 9u);  // back to the automatic choice
    EXPECT_TRUE(log.contains("Источник «MapTiler Cloud» недоступен (нет env VELTO_MAPTILER_API_KEY), используется авто",
                             "warning"));
    const AsyncMapDownloader unknown(12, 10, true, 3, std::string("Нет такого"));
    EXPECT_TRUE(log.contains("Неизвестный источник 'Нет такого', используется авто", "warning"));
    // OpenStreetMap is held to 2 concurrent requests and 6 connections, whatever the general
    // settings are.
    const AsyncMapDownloader osm(12, 10, true, 3, std::string("OpenStreetMap"));
    EXPECT_EQ(osm.max_concurrent, 2);
    EXPECT_EQ(osm.connector_limit, 6);
    EXPECT_EQ(osm.templates.size(), 3u);
  }
  velto::test::ScopedEnv key(MAPTILER_API_KEY_ENV, "секрет123");
  EXPECT_EQ(tile_server_group_names_ordered().size(), 10u);
  const auto maptiler = find_tile_group("MapTiler Cloud");
  ASSERT_TRUE(maptiler);
  // The arguments are x, y, zoom, but the template puts zoom first: 3/1/2.
  const std::string url = build_tile_url(maptiler->mirrors.front(), 1, 2, 3, false);
  EXPECT_NE(url.find("streets-v2/256/3/1/2.png?key=секрет123"), std::string::npos) << url;
  // The address carries the key in its query, so the form meant for display must not contain it.
  EXPECT_EQ(redact_tile_address(url).find("секрет123"), std::string::npos);
}

TEST(TileSources, OverrideTemplateWithTmsRowsAndHttpsOnly) {
  velto::test::ScopedEnv url(TILE_SERVER_URL_ENV, "https://tiles.example.org/{z}/{x}/{y}.png");
  velto::test::ScopedEnv tms(TILE_TMS_Y_ENV, "Yes");
  velto::test::LogCapture log;
  // The address from the environment beats the panel choice, so there is nothing to probe and the
  // ignored choice is logged.
  const AsyncMapDownloader downloader(12, 10, true, 3, std::string("OpenStreetMap"));
  EXPECT_TRUE(downloader.tms);
  EXPECT_TRUE(downloader.groups_to_probe.empty());
  EXPECT_TRUE(log.contains("Игнорируется выбор источника из панели ('OpenStreetMap'): задан VELTO_TILE_SERVER_URL"));
  // TMS counts rows from the south: at zoom 3, row 2 becomes 2³ − 1 − 2 = 5, while column 5 stays.
  EXPECT_EQ(build_tile_url(downloader.templates.front(), 5, 2, 3, downloader.tms),
            "https://tiles.example.org/3/5/5.png");
  // The host is matched without regard to case, so the OpenStreetMap limit also applies to an
  // override address.
  velto::test::ScopedEnv osm(TILE_SERVER_URL_ENV, "https://A.Tile.OpenStreetMap.org/{z}/{x}/{y}.png");
  EXPECT_EQ(AsyncMapDownloader().max_concurrent, 2);
  velto::test::ScopedEnv plain(TILE_SERVER_URL_ENV, "http://tiles.example.org/{z}/{x}/{y}.png");
  EXPECT_THROW(AsyncMapDownloader(), ValueError);
}

// A local tile service: group "blocked" answers with "x-blocked", "tiles" serves 256-pixel PNG tiles
// coloured by column; other paths answer as the test sets.
class TileServerTest : public ::testing::Test {
 protected:
  // Declaration order matters. The server needs the folder, and its handler uses the mutex, the
  // map and the counter, so these are built before it and destroyed after it. The trust setting
  // reads the server's certificate file and therefore follows it.
  velto::test::TempDir folder{"velto-tiles"};
  std::mutex mutex;
  std::map<std::string, HttpReply> special;  // path → reply
  // Atomic because it is raised in the server's handler and read by the test body.
  std::atomic<int> tile_requests{0};
  velto::test::LocalHttpsServer server{folder.path(), [this](const HttpExchange& exchange) { return answer(exchange); }};
  velto::test::ScopedEnv trust{http::CA_BUNDLE_ENV, server.ca_file().string()};
  // An override address from the host would bypass the groups that the tests install.
  velto::test::ScopedEnv no_override{TILE_SERVER_URL_ENV, std::nullopt};

  // Chooses a reply by path: an exact match in the special map wins over the prefixes, and an
  // unmatched path gets 404.
  HttpReply answer(const HttpExchange& exchange) {
    {
      const std::lock_guard lock(mutex);
      // The reply is copied while the lock is held, so a test may replace the entry afterwards.
      if (const auto it = special.find(exchange.path); it != special.end()) return it->second;
    }
    // Status 200 and a body that is no picture: the failure shows only when the content is
    // examined.
    if (exchange.path.rfind("/broken/", 0) == 0) return {200, "<html>нет</html>", "text/html"};
    // The status is 200 here too, so the block can be recognised only by the header.
    if (exchange.path.rfind("/blocked/", 0) == 0) return {200, "blocked", "image/png", {}, {{"X-Blocked", "policy"}}};
    if (exchange.path.rfind("/tiles/", 0) == 0) {
      ++tile_requests;
      return {200, velto::test::make_png(256, 256, [](int, int) { return velto::test::Rgb{10, 120, 200}; }),
              "image/png"};
    }
    return {404, "нет", "text/html"};
  }

  void SetUp() override { VELTO_SKIP_WITHOUT_LOCAL_TLS(); }
  // Installed groups outlive the fixture object. Without this a later test could be sent to a
  // server that has already stopped.
  void TearDown() override { set_tile_server_groups({}); }

  // Order is the point: the automatic choice must reject the first group, settle on the second and
  // leave the third alone. The second lists the same address twice to stand for two mirrors.
  void use_groups() {
    const std::string base = server.base_url();
    set_tile_server_groups({{"Заблокированный", {base + "/blocked/{z}/{x}/{y}.png"}},
                            {"Локальный", {base + "/tiles/{z}/{x}/{y}.png", base + "/tiles/{z}/{x}/{y}.png"}},
                            {"Запасной", {base + "/tiles/{z}/{x}/{y}.png"}}});
  }
};

TEST_F(TileServerTest, AutomaticChoiceSkipsABlockedGroupAndCropsToTheBox) {
  use_groups();
  // At zoom 12 this box runs from column 3014.54 to 3015.68, so two columns are fetched and the
  // crop is about 1.138 · 256 ≈ 291 pixels wide.
  const BBox box{84.95, 56.45, 85.05, 56.52};
  const auto path = folder.path() / "out" / "карта.jpg";
  velto::test::LogCapture log;
  ASSERT_TRUE(create_map_fast(box, path, 12));
  EXPECT_TRUE(log.contains("Источник «Заблокированный» заблокирован (x-blocked: policy), пробуем следующий", "warning"));
  EXPECT_TRUE(log.contains("Источник тайлов: Локальный", "info"));
  const image::RgbImage map = image::decode_image(fs::read_file_bytes(path), 10'000, 10'000);
  // The crop: box corners in tile units times 256.
  const auto tile_units = [](double lon, double lat) {
    const double n = 4096, r = lat * M_PI / 180;
    return std::pair{(lon + 180) / 360 * n, (1 - std::asinh(std::tan(r)) / M_PI) / 2 * n};
  };
  // Tile rows grow southwards, so the top edge comes from the northern latitude, box[3].
  const auto [left, top] = tile_units(box[0], box[3]);
  const auto [right, bottom] = tile_units(box[2], box[1]);
  EXPECT_NEAR(map.width(), (right - left) * 256, 1.5);
  EXPECT_NEAR(map.height(), (bottom - top) * 256, 1.5);
  // JPEG is lossy, so the served blue of 200 is compared with a tolerance.
  EXPECT_NEAR(map.pixel(map.width() / 2, map.height() / 2).b, 200, 8);
  // Partly covered tiles count whole, hence the + 1 on both axes: 2 columns × 3 rows = 6 tiles
  // here, and 7 requests with the probe.
  const int tiles = (static_cast<int>(right) - static_cast<int>(left) + 1) * (static_cast<int>(bottom) - static_cast<int>(top) + 1);
  EXPECT_EQ(tile_requests.load(), tiles + 1);  // with the probe's sample
  const auto requests = server.received();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().headers.at("User-Agent").rfind("VeltoMapDownloader/1.0 (+", 0), 0u);
  EXPECT_EQ(requests.back().headers.at("Accept"), "image/png,image/jpeg,image/webp,image/*,*/*;q=0.8");
  EXPECT_EQ(requests.back().headers.at("Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(requests.back().headers.at("Connection"), "keep-alive");
}

TEST_F(TileServerTest, AFixedGroupIsCheckedOnItsSampleTile) {
  const std::string base = server.base_url();
  const BBox box{84.95, 56.45, 84.96, 56.46};
  // The sample tile is the one under the north-west corner of the box, so a special reply for this
  // path decides the check.
  const auto [x, y] = lonlat_to_tile(84.95, 56.46, 12);
  const std::string sample = "/fixed/12/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
  set_tile_server_groups({{"Фиксированный", {base + "/fixed/{z}/{x}/{y}.png"}}});
  // Bad status, block header and undecodable body must each give its own message. The last text
  // stops at the bracket because the decoder's detail follows it.
  const std::vector<std::pair<HttpReply, std::string>> cases{
      {{500, "сбой", "text/plain"}, "Тайловый сервер ответил HTTP 500. Выберите «Авто» (авто) или другой провайдер"},
      {{200, "x", "image/png", {}, {{"x-blocked", "1"}}}, "Доступ к тайлам заблокирован (x-blocked / политика сервера)"},
      {{200, "<html>нет</html>", "text/html"}, "Ответ сервера не является корректным изображением тайла ("}};
  for (const auto& [reply, message] : cases) {
    {
      const std::lock_guard lock(mutex);
      special[sample] = reply;
    }
    try {
      create_map_fast(box, folder.path() / "f.jpg", 12, 12, std::string("Фиксированный"));
      FAIL() << message;
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // Nothing is expected to listen on port 1, so the connection itself fails and a different
  // message is due than for a bad reply.
  set_tile_server_groups({{"Фиксированный", {"https://127.0.0.1:1/{z}/{x}/{y}.png"}}});
  try {
    create_map_fast(box, folder.path() / "f.jpg", 12, 12, std::string("Фиксированный"));
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Тайловый сервер недоступен: ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "f.jpg"));
}

TEST_F(TileServerTest, A403StopsTheTilesNotYetStartedAndNoTileAtAllGivesFalse) {
  const std::string base = server.base_url();
  set_tile_server_groups({{"Строгий", {base + "/strict/{z}/{x}/{y}.png"}}});
  // The tiles go one after another here. Tile 0 succeeds, tile 1 gets 403 and tiles 2 to 4 are not
  // requested, which leaves one image and two requests. The 403 is not retried either.
  AsyncMapDownloader downloader(1, 5, false, 3, std::string("Строгий"));
  std::vector<TileInfo> tiles;
  for (int i = 0; i < 5; ++i) tiles.push_back({i, 0, 3, std::nullopt});
  {
    const std::lock_guard lock(mutex);
    special["/strict/3/0/0.png"] = {200, velto::test::make_png(256, 256, [](int, int) { return velto::test::Rgb{}; }),
                                    "image/png"};
    special["/strict/3/1/0.png"] = {403, "нельзя", "text/plain"};
  }
  velto::test::LogCapture log;
  const TileImages images = downloader.download_tiles_batch(tiles);
  EXPECT_EQ(images.size(), 1u);
  EXPECT_TRUE(downloader.abort);
  EXPECT_EQ(server.received().size(), 2u);
  EXPECT_TRUE(log.contains("Сервер тайлов вернул 403 для тайла 1,0.", "error"));

  // A group that answers the probe but sends no picture: nothing to save.
  set_tile_server_groups({{"Битый", {base + "/broken/{z}/{x}/{y}.png"}}});
  // The box lies inside one tile, 3014,1266. With no group fixed, the probe lets the HTML reply
  // pass, the tile then fails three times, and the call returns false instead of throwing.
  EXPECT_FALSE(create_map_fast({84.951, 56.451, 84.952, 56.452}, folder.path() / "n.jpg", 12));
  EXPECT_TRUE(log.contains("Не удалось загрузить ни одного тайла!", "error"));
  EXPECT_TRUE(log.contains("Failed to download tile 3014,1266 after 3 attempts", "error"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "n.jpg"));
}

}  // namespace
}  // namespace velto::grid
