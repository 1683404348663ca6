// The region map: 400 generated tiles from a local HTTPS server (max_concurrent 12) downloaded,
// decoded, stitched and saved as JPEG; and a DXF of 20,000 line pieces and 5,000 points clipped to a
// border of 2,000 vertices. Run by hand: build/bench/bench_region_map.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <spdlog/spdlog.h>

#include "domain/grid/map/dxf_drawer.h"
#include "domain/grid/structure.h"
#include "domain/grid/tiles/map_downloader.h"
#include "domain/grid/tiles/tile_math.h"
#include "infrastructure/http/https_session.h"
#include "support/local_https_server.h"
#include "support/png_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;

void BM_TileUnderlay(benchmark::State& state) {
  // Messages below warning level are dropped, which keeps logging out of the timed work.
  spdlog::set_level(spdlog::level::warn);
  test::TempDir folder("velto-bench-tiles");
  // Red follows x and green follows y; 256 pixels a side just fill the byte range 0 to 255.
  const std::string png = test::make_png(256, 256, [](int x, int y) {
    return test::Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 128};
  });
  // The same picture answers any request. The handler holds png by reference, so png must be
  // declared before the server and outlive it.
  test::LocalHttpsServer server(folder.path(), [&](const test::HttpExchange&) {
    return test::HttpReply{200, png, "image/png"};
  });
  // Both variables take values from the running server, so they are set after it starts and before
  // the download.
  test::ScopedEnv trust(http::CA_BUNDLE_ENV, server.ca_file().string());
  test::ScopedEnv url(grid::TILE_SERVER_URL_ENV, server.base_url() + "/{z}/{x}/{y}.png");
  // 20 × 20 tiles at zoom 12, the box a little inside the outer tiles.
  const double step = 360.0 / 4096;
  // Zoom 12 has 4096 tiles a side. From a whole column n the box runs from n + 0.1 to n + 19.9,
  // touching columns n to n + 19 and no twenty-first.
  const double lon0 = grid::lonlat_to_tile(84.0, 56.5, 12).first * step - 180 + step * 0.1, lon1 = lon0 + step * 19.8;
  // The inverse of the Web Mercator row formula: row 2048 gives latitude 0 and row 0 about 85.05.
  const auto lat_of = [](double y) { return std::atan(std::sinh(M_PI * (1 - 2 * y / 4096))) * 180 / M_PI; };
  const double y0 = grid::lonlat_to_tile(84.0, 56.5, 12).second + 0.1;
  // Rows grow southwards, so the larger row gives the box's lower latitude.
  const grid::BBox box{lon0, lat_of(y0 + 19.8), lon1, lat_of(y0)};
  for (auto _ : state) {
    if (!grid::create_map_fast(box, folder / "map.jpg", 12, 12)) state.SkipWithError("no map");
  }
}
BENCHMARK(BM_TileUnderlay)->Unit(benchmark::kMillisecond)->Iterations(1);

// The structure and border are built before the loop and stay out of the time; drawing, clipping
// and saving are in it.
void BM_ClippedDxf(benchmark::State& state) {
  spdlog::set_level(spdlog::level::warn);
  test::TempDir folder("velto-bench-dxf");
  grid::Structure structure;
  const auto args = [](const char* type, std::string name, double u) {
    grid::ObjectArgs made;
    made.type_ = type;
    made.name = std::move(name);
    made.u_nom = u;
    made.print_ = false;
    return made;
  };
  const double voltages[] = {35, 110, 220, 500};
  for (int i = 0; i < 5'000; ++i) {
    auto point = std::make_unique<grid::Substation>(args("Подстанция", "ПС 110 кВ Узел" + std::to_string(i), 110));
    // Replaces the 110 given above, so the four voltages take turns: 35, 110, 220, 500, then 35
    // again, 1,250 points of each.
    point->u_nom = voltages[i % 4];
    point->geo.emplace(84.0 + (i % 100) * 0.02, 56.0 + (i / 100) * 0.02);
    structure.substations.push_back(std::move(point));
  }
  for (int i = 0; i < 2'000; ++i) {
    auto line = std::make_unique<grid::PowerLines>(args("ЛЭП", "ВЛ 110 кВ А" + std::to_string(i) + " - Б", 110));
    line->u_nom = voltages[i % 4];
    // Ten pieces on 2,000 lines make the 20,000. Pieces 0, 3, 6 and 9 carry the circuits text, the
    // other six carry none.
    for (int k = 0; k < 10; ++k) {
      const double lon = 83.9 + (i % 50) * 0.045 + k * 0.004, lat = 55.9 + (i / 50) * 0.03;
      line->all_geo.emplace_back(std::vector<grid::LatLon>{{lat, lon}, {lat + 0.01, lon + 0.003}, {lat + 0.02, lon}},
                                 grid::RegionFields{}, k % 3 == 0 ? std::optional<std::string>("[ circuits == 2 ]")
                                                                  : std::nullopt);
    }
    structure.power_lines.push_back(std::move(line));
  }
  std::vector<grid::LatLon> border;
  for (int i = 0; i < 2'000; ++i) {
    // The radius waves twelve times between 0.85 and 0.95, so the outline is not convex. Its
    // southern edge lies north of the lowest objects, so some fall outside the border.
    const double a = 2 * M_PI * i / 2'000, r = 0.9 + 0.05 * std::sin(12 * a);
    border.emplace_back(57.0 + r * std::sin(a), 85.0 + 1.6 * r * std::cos(a));
  }
  for (auto _ : state) {
    // A new drawer for each pass, so entities do not pile up. The border is drawn first because
    // the structure is clipped to it.
    grid::DxfDrawer drawer(structure, 1, "Томская область");
    drawer.draw_border_region(border);
    drawer.draw_structure();
    drawer.save(folder / "map.dxf");
    state.counters["entities"] = static_cast<double>(drawer.document().entity_count());
  }
}
BENCHMARK(BM_ClippedDxf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
