// The map task in an `other` run against a local network-data service and a local tile service.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/fs/file_io.h"
#include "core/image/image_codec.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "domain/grid/tiles/tile_sources.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/dxf/dxf_reader.h"
#include "infrastructure/http/https_session.h"
#include "support/dxf_groups.h"
#include "support/grid_sources.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/scoped_env.h"
#include "support/test_artifacts.h"
#include "support/test_go_tasks.h"
#include "support/local_tls.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using velto::test::HttpExchange;
using velto::test::HttpReply;

const std::string kMapTomsk = "Томская область";
// Has to equal the zoom given in the panel parameters of the underlay test, because the expected
// tile path and pixel positions are computed from it.
constexpr int kZoom = 12;
// The border square; the line below leaves it through the east side and comes back.
const std::vector<std::pair<double, double>> kBorder{{56.3, 84.8}, {56.3, 85.2}, {56.6, 85.2}, {56.6, 84.8}};

// Web Mercator position in tile units: the whole part is the tile index, the fraction is the place
// inside that tile. At zoom 12, 84.8 E and 56.6 N give about 3012.84 and 1263.17, that is tile
// 3012/1263. The second value grows southwards, so the north edge has the smaller one.
std::pair<double, double> tile_units(double lon, double lat) {
  const double n = std::ldexp(1.0, kZoom), r = lat * M_PI / 180;
  return {(lon + 180) / 360 * n, (1 - std::asinh(std::tan(r)) / M_PI) / 2 * n};
}

// Runs the map task through CalculationService with its outside sources replaced by one local
// HTTPS server. SetUp points the client, the tile groups and the certificate bundle at that
// server, serve_sources() fills its files, and answer() replies to the requests. Tests change
// `files`, the tile groups or on_request to provoke a failure, then look at the result, the log
// and the files that outputs() finds.
class MapTaskRun : public test::RunTest {
 protected:
  test::TempDir work{"velto-map"};
  // Guards `files`, which the server handler reads while a test may be changing it.
  std::mutex mutex;
  std::map<std::string, std::string> files;  // path → body of the network-data service
  std::atomic<int> throttled{0};
  std::function<void(const std::string&)> on_request;
  // Declared after the mutex, the files, the counter and on_request, so it is destroyed before
  // them and its handler does not outlive what it uses.
  std::unique_ptr<test::LocalHttpsServer> server;
  std::unique_ptr<test::ScopedEnv> trust, no_override;
  std::pair<int, int> throttled_tile;

  void SetUp() override {
    VELTO_SKIP_WITHOUT_LOCAL_TLS();
    test::register_test_go_tasks();
    ModuleRegistry::register_defaults();
    server = std::make_unique<test::LocalHttpsServer>(work.path(), [this](const HttpExchange& e) { return answer(e); });
    trust = std::make_unique<test::ScopedEnv>(http::CA_BUNDLE_ENV, server->ca_file().string());
    // Clears any tile server override from the environment for the duration of the test; otherwise
    // a developer's own setting could replace the groups defined below.
    no_override = std::make_unique<test::ScopedEnv>(grid::TILE_SERVER_URL_ENV, std::nullopt);
    const std::string base = server->base_url();
    grid::set_network_data_folder(work / "network_data");
    grid::reset_client(grid::NetworkDataSettings{base + "/nd/", base + "/cim/export.csv", base + "/design/",
                                                 work / "network_data"});
    // The first group is the one that answers as blocked, so the task has to move on to the
    // second. That one lists the same address twice.
    grid::set_tile_server_groups({{"Первый", {base + "/g1/{z}/{x}/{y}.png"}},
                                  {"Второй", {base + "/g2/{z}/{x}/{y}.png", base + "/g2/{z}/{x}/{y}.png"}}});
    serve_sources();
    const auto [x0, y0] = tile_units(84.8, 56.6);
    // One tile right of and below the tile holding the north-west corner: 3013/1264. It lies
    // wholly inside the border's box, as does its right-hand neighbour, so both centres can be
    // sampled in the cropped picture.
    throttled_tile = {static_cast<int>(x0) + 1, static_cast<int>(y0) + 1};
  }

  void TearDown() override {
    // These settings are process-wide and refer to this test's server and folder, so they are
    // cleared before both disappear.
    grid::set_tile_server_groups({});
    grid::reset_client();
    grid::set_network_data_folder({});
    test::RunTest::TearDown();
  }

  HttpReply answer(const HttpExchange& e) {
    // Called before the mutex is taken, so a hook may itself lock it or change `files`.
    if (on_request) on_request(e.path);
    // The block is signalled by a header only: the status is 200 and the body is empty, so a check
    // of the status alone would accept the reply as a tile.
    if (e.path.rfind("/g1/", 0) == 0) return {200, "", "image/png", {}, {{"x-blocked", "no robots"}}};
    if (e.path.rfind("/g2/", 0) == 0) {
      const std::string expected = "/g2/" + std::to_string(kZoom) + "/" + std::to_string(throttled_tile.first) + "/" +
                                   std::to_string(throttled_tile.second) + ".png";
      // Only this tile is refused, and each attempt is counted; the other tiles of the group come
      // back as a plain blue square.
      if (e.path == expected) {
        ++throttled;
        return {429, "slow down", "text/plain"};
      }
      return {200, test::make_png(256, 256, [](int, int) { return test::Rgb{20, 90, 200}; }), "image/png"};
    }
    const std::lock_guard lock(mutex);
    if (const auto it = files.find(e.path); it != files.end()) return {200, it->second, "application/octet-stream"};
    return {404, "нет", "text/html"};
  }

  void serve_sources() {
    files["/cim/export.csv"] = test::cim_csv_text(
        {{kMapTomsk, "ЛЭП", "ВЛ 110 кВ Южная - Северная", "L1", "110", "", "", "", ""},
         {kMapTomsk, "Подстанция", "ПС 110/10 Южная", "S1", "110", "110, 10", "", "", ""},
         {kMapTomsk, "Подстанция", "ПС 110 кВ Северная", "S2", "110", "110", "", "", ""},
         {kMapTomsk, "Подстанция", "ПС 35 кВ <b>Новая</b>", "S3", "35", "35", "", "", ""},
         {kMapTomsk, "Станция", "Томская ТЭЦ-3", "G1", "110", "110", "140", "", ""}});
    // The workbooks are needed on disk only until their bytes are copied into `files`; the folder
    // is removed when the function returns.
    const test::TempDir sources{"velto-map-sources"};
    // The order of coordinates differs between the sources: this workbook and the two energy base
    // ones give longitude first, while the OSM workbook and the border file give latitude first.
    // The 35 kV substation of the export appears in none of them.
    test::write_portal_workbook(sources / "portal.xlsx", {{"ПС Южная", "84.95 56.45", kMapTomsk, "Южный РЭС"}});
    test::write_energy_base_workbook(sources / "gen.xlsx", {{"Томская ТЭЦ-3", "ТЭЦ", 84.9, 56.4, kMapTomsk}});
    test::write_energy_base_workbook(sources / "sub.xlsx", {{"ПС Северная", "", 85.0, 56.5, kMapTomsk}});
    // The middle point lies at 85.3 E, beyond the east side of the border at 85.2, while both ends
    // are inside. Cutting at the border therefore has to leave two pieces.
    test::write_osm_workbook(sources / "osm.xlsx",
                             {{"ЛЭП", "ВЛ 110 кВ Южная - Северная", "110000", "[ power == line ]", "",
                               "56.45, 84.95; 56.47, 85.3; 56.5, 85.0", kMapTomsk}});
    files["/nd/portal_tp/portal.xlsx"] = test::read_file(sources / "portal.xlsx");
    files["/nd/energy_base/gen/gen.xlsx"] = test::read_file(sources / "gen.xlsx");
    files["/nd/energy_base/sub/sub.xlsx"] = test::read_file(sources / "sub.xlsx");
    files["/nd/osm/osm_" + kMapTomsk + ".xlsx"] = test::read_file(sources / "osm.xlsx");
    nlohmann::json border = nlohmann::json::array();
    for (const auto& [lat, lon] : kBorder) border.push_back({lat, lon});
    files["/nd/border_region/osm_border_region " + kMapTomsk + ".json"] = border.dump();
    // The index names only the three workbooks with object coordinates. The OSM workbook and the
    // border file are served as well but are not listed here.
    files["/nd/"] = nlohmann::json{{"categories",
                                    {{"portal_tp", {{"files", {{{"name", "portal.xlsx"}}}}}},
                                     {"energy_base/gen", {{"files", {{{"name", "gen.xlsx"}}}}}},
                                     {"energy_base/sub", {{"files", {{{"name", "sub.xlsx"}}}}}}}}}
                        .dump();
  }

  // The task gets the current user settings and a single panel, so nothing else runs with the map.
  TaskAll task(const yaml::Node& values) const {
    yaml::Node settings = USER.to_dict();
    yaml::Node panels = yaml::Node::mapping();
    panels.set("0 Создать карту схему в .dxf", values);
    return TaskService::create("other", source().to_yaml(), panels, settings);
  }

  yaml::Node panel(bool add_map, const std::string& map_parameters) const {
    return yaml::Node::mapping({{"REGION_NAME", kMapTomsk},
                                {"SET_REGION_NAME", "scale=1; # размер символов"},
                                {"ADD_MAP", add_map},
                                {"TILE_SOURCE", "Авто"},
                                {"MAP_PARAMETERS", map_parameters},
                                {"ADD_KML", true},
                                {"SAVE_TO", text::path_text(work / text::to_path("Карты"))}});
  }

  std::vector<stdfs::path> outputs(const std::string& extension) const {
    std::vector<stdfs::path> found;
    // Iterating over a missing folder would throw, and a run that fails early may not have created
    // it; such a run counts as having no outputs.
    if (!stdfs::exists(work / text::to_path("Карты"))) return found;
    for (const auto& entry : stdfs::directory_iterator(work / text::to_path("Карты"))) {
      if (entry.path().extension() == extension) found.push_back(entry.path());
    }
    return found;
  }
};

TEST_F(MapTaskRun, WritesTheUnderlayTheDxfAndTheKml) {
  test::LogCapture log;
  // The bbox stands behind a comment sign and must be ignored. The box then comes from the border
  // file, as the message checked below shows: smallest longitude and latitude first, then the
  // largest.
  const auto result = CalculationService::execute(
      "other", task(panel(true, "# bbox=[84.0, 56.0, 86.0, 57.0]\nzoom=12; map_transparency=30")));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_TRUE(log.contains("Источник «Первый» заблокирован (x-blocked: no robots), пробуем следующий", "warning"));
  EXPECT_TRUE(log.contains("Не указано значение bbox в настройках карты. Приняты значения [84.8, 56.3, 85.2, 56.6]"));
  // The refused tile is asked for exactly three times, after which the run goes on without it and
  // still succeeds.
  EXPECT_EQ(throttled.load(), 3);

  // The underlay: the crop of the border's box, the background where the tile failed.
  const auto jpegs = outputs(".jpg");
  ASSERT_EQ(jpegs.size(), 1u);
  const std::string jpeg_name = jpegs[0].filename().string();
  EXPECT_EQ(jpeg_name.rfind("Карта схем ", 0), 0u);
  EXPECT_TRUE(jpeg_name.ends_with(" Томская область z12.jpg")) << jpeg_name;
  const image::RgbImage map = image::decode_image(fs::read_file_bytes(jpegs[0]), 10'000, 10'000);
  const auto [left, top] = tile_units(84.8, 56.6);
  const auto [right, bottom] = tile_units(85.2, 56.3);
  // The width is 0.4 degrees of 360 over 4096 tiles, about 4.55 tiles or 1165 pixels; the height
  // is about 6.17 tiles or 1580 pixels. The tolerance leaves room for rounding at both edges.
  EXPECT_NEAR(map.width(), (right - left) * 256, 1.5);
  EXPECT_NEAR(map.height(), (bottom - top) * 256, 1.5);
  // Centre of the refused tile in the cropped picture: its offset from the first tile, plus half a
  // tile, less the part of the first tile that was cropped away. Across that is 256 + 128 - 214 =
  // 170, down it is 256 + 128 - 43 = 341.
  const int hole_x = static_cast<int>((throttled_tile.first - std::floor(left)) * 256 + 128 - (left - std::floor(left)) * 256);
  const int hole_y = static_cast<int>((throttled_tile.second - std::floor(top)) * 256 + 128 - (top - std::floor(top)) * 256);
  // JPEG is lossy, so colours are compared with a tolerance. The hole shows the light background,
  // and the point one tile to the right shows the blue of the served tiles.
  EXPECT_NEAR(map.pixel(hole_x, hole_y).r, 240, 6);
  EXPECT_NEAR(map.pixel(hole_x + 256, hole_y).b, 200, 8);

  // The DXF read back through dxflib, and its groups; the map and its underlay are kept for a look.
  const auto dxfs = outputs(".dxf");
  ASSERT_EQ(dxfs.size(), 1u);
  test::keep_artifact(dxfs[0], "region_map.dxf");
  test::keep_artifact(jpegs[0], jpegs[0].filename());
  EXPECT_TRUE(dxfs[0].filename().string().ends_with(" Томская область scale1.dxf"));
  // Compares bytes, not letters: the common start «Карта схем » takes 20 bytes in UTF-8, so the
  // ten bytes after it have to agree between the picture and the drawing as well.
  EXPECT_EQ(dxfs[0].filename().string().substr(0, 30), jpeg_name.substr(0, 30));
  const auto document = dxf::DXFReader::read(dxfs[0], "utf-8");
  ASSERT_NE(document->layer("ЛЭП 110 кВ"), nullptr);
  EXPECT_EQ(document->layer("ЛЭП 110 кВ")->true_color, 0x0099FFu);
  EXPECT_EQ(document->layer("Подстанция 35 кВ")->true_color, 0x663300u);
  std::vector<std::string> texts;
  for (const auto& entity : document->entities) {
    EXPECT_NE(document->layer(entity.layer), nullptr) << entity.layer;
    if (entity.type == "MTEXT") texts.push_back(entity.text);
  }
  for (const char* expected : {"План схема", "Томская область", "Условные обозначения", "Южная", "ПС 110 кВ"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  const auto groups = test::dxf_groups(fs::read_file_bytes(dxfs[0]));
  // The fourth group of the file is the value of the version variable in the header; AC1024 is the
  // AutoCAD 2010 format.
  EXPECT_EQ(groups[3], (test::DxfGroup{1, "AC1024"}));
  for (const auto& item : test::dxf_section_items(groups, "TABLES")) {
    if (item.front().second == "LAYER" && test::dxf_value(item, 2) == "Подложка") {
      // The low byte is the opacity, from 0 to 255. A transparency of 30 percent leaves 70
      // percent, 178.5, which is cut to 178.
      EXPECT_EQ(test::dxf_value(item, 1071), std::to_string(0x02000000 | 178));
    }
  }
  const auto entities = test::dxf_section_items(groups, "ENTITIES");
  // Entities are drawn in file order by default, so the picture has to come first to lie under the
  // lines and labels, and the frame comes last.
  EXPECT_EQ(test::dxf_value(entities.front(), 8), "Подложка");
  EXPECT_EQ(entities.front().front().second, "IMAGE");
  EXPECT_EQ(test::dxf_value(entities.back(), 8), "Рамка");
  for (const auto& item : test::dxf_section_items(groups, "OBJECTS")) {
    if (item.front().second == "IMAGEDEF") {
      // The drawing refers to the picture by its bare name, so the two files have to stay in the
      // same folder.
      EXPECT_EQ(test::dxf_value(item, 1), jpeg_name);
    }
  }
  int line_parts = 0;
  for (const auto& item : entities) {
    // The legend draws line samples on the same layers, so counting stops at its title. What is
    // left are the two pieces of the line cut by the border.
    if (test::dxf_value(item, 1) == "Условные обозначения") break;
    line_parts += item.front().second == "LWPOLYLINE" && test::dxf_value(item, 8) == "ЛЭП 110 кВ";
  }
  EXPECT_EQ(line_parts, 2);

  // The KML.
  const auto kmls = outputs(".kml");
  ASSERT_EQ(kmls.size(), 1u);
  EXPECT_EQ(kmls[0].filename().string().rfind("Метки Томская область ", 0), 0u);
  const std::string kml = fs::read_file_bytes(kmls[0]);
  EXPECT_EQ(kml.rfind("<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n  <Document>", 0), 0u);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(kml.c_str()));
  const pugi::xml_node doc = xml.child("kml").child("Document");
  EXPECT_EQ(doc.select_nodes("Style[LineStyle]").size(), 25u);
  // KML writes colours as alpha, blue, green, red, so the layer colour 0099FF of the drawing
  // appears here as ffFF9900.
  EXPECT_STREQ(doc.select_node("Style[@id='line110Style']/LineStyle/color").node().text().get(), "ffFF9900");
  EXPECT_STREQ(doc.select_node("Style[@id='line1150Style']/LineStyle/width").node().text().get(), "8");
  ASSERT_EQ(doc.select_nodes("Folder").size(), 3u);
  const auto stations = doc.select_nodes("Folder[name='Станции']/Placemark");
  ASSERT_EQ(stations.size(), 1u);
  EXPECT_STREQ(stations.first().node().child("Point").child_value("coordinates"), "84.9,56.4,0");
  const auto lines = doc.select_nodes("Folder[name='ЛЭП']/Placemark");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_STREQ(lines.first().node().child_value("styleUrl"), "#line110Style");
  // KML keeps the whole line, including the point outside the border that the drawing cuts off,
  // and puts longitude before latitude, the reverse of the OSM source.
  EXPECT_STREQ(lines.first().node().child("LineString").child_value("coordinates"),
               "84.95,56.45,0 85.3,56.47,0 85.0,56.5,0");
}

TEST_F(MapTaskRun, BadParametersAndAMissingBorderEndTheTaskAfterTheKml) {
  yaml::Node no_scale = panel(false, "");
  // The value is commented out, so it has to count as missing and not as 1.
  no_scale.set("SET_REGION_NAME", "# scale=1");
  yaml::Node no_region = panel(false, "");
  no_region.set("REGION_NAME", " ");
  yaml::Node bad_scale = panel(false, "");
  bad_scale.set("SET_REGION_NAME", "scale=1.5");
  // Each case differs from a usable panel in one value, and only a fragment of the message is
  // compared, enough to show which parameter was refused.
  for (const auto& [values, message] : std::vector<std::pair<yaml::Node, std::string>>{
           {no_scale, "Не указано значение scale в настройках dxf"},
           {no_region, "Не выбран регион"},
           {bad_scale, "scale"},
           {panel(true, "zoom=большой"), "zoom"},
           {panel(true, "map_transparency=полупрозрачно"), "map_transparency"},
           {panel(true, "bbox=1,2,3"), "Некорректный формат bbox"}}) {
    const auto result = CalculationService::execute("other", task(values));
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.message.find(message), std::string::npos) << result.message;
  }
  // Every tile group blocked with «Авто»: the underlay fails after the KML is written.
  grid::set_tile_server_groups({{"Первый", {server->base_url() + "/g1/{z}/{x}/{y}.png"}}});
  // Removes what the cases above may have written, so the single KML counted below belongs to the
  // next run.
  stdfs::remove_all(work / text::to_path("Карты"));
  const auto blocked = CalculationService::execute("other", task(panel(true, "zoom=12")));
  EXPECT_FALSE(blocked.success);
  EXPECT_NE(blocked.message.find("Не удалось скачать подложку карты (растровый файл не создан).\n\nВ поле «Источник "
                                 "подложки» выберите «Авто»"),
            std::string::npos)
      << blocked.message;
  EXPECT_EQ(outputs(".kml").size(), 1u);
  EXPECT_TRUE(outputs(".dxf").empty());

  // No border file and no bbox: the KML is already written.
  {
    const std::lock_guard lock(mutex);
    files.erase("/nd/border_region/osm_border_region " + kMapTomsk + ".json");
  }
  // The client may have saved the border during an earlier run of this test, so the local copy has
  // to go together with the served one; otherwise the border could still be found.
  stdfs::remove(work / "network_data" / "border_region" / text::to_path("osm_border_region " + kMapTomsk + ".json"));
  stdfs::remove_all(work / text::to_path("Карты"));
  const auto result = CalculationService::execute("other", task(panel(true, "")));
  EXPECT_FALSE(result.success);
  EXPECT_NE(result.message.find("Не указано bbox в настройках карты и не найден файл с границей региона"),
            std::string::npos)
      << result.message;
  EXPECT_EQ(outputs(".kml").size(), 1u);
  EXPECT_TRUE(outputs(".dxf").empty());
  // Without the underlay the map is drawn without border.
  const auto plain = CalculationService::execute("other", task(panel(false, "")));
  ASSERT_TRUE(plain.success) << plain.message;
  EXPECT_EQ(outputs(".dxf").size(), 1u);
}

TEST_F(MapTaskRun, AStopAfterTheStructureEndsWithoutDxf) {
  // Declared before the hook because the hook captures it by reference. It is assigned further
  // down, before start(), so it is set when the thread's first request arrives.
  std::shared_ptr<StoppableThread> thread;
  std::atomic<bool> asked{false};
  on_request = [&](const std::string& path) {
    // The stop is requested from inside the download of the export, while the task is collecting
    // the structure. The exchange makes sure it is sent once even if the export is requested
    // again.
    if (path == "/cim/export.csv" && !asked.exchange(true)) thread->stop();
  };
  test::LogCapture log;
  CalculationResult result;
  const TaskAll run_task = task(panel(false, ""));
  thread = std::make_shared<StoppableThread>([&] { result = CalculationService::execute("other", run_task); }, "map");
  thread->start();
  // The result and the task are locals used by the thread, so the test waits for the thread to end
  // before it looks at the outputs.
  ASSERT_TRUE(thread->wait_for_completion(60));
  EXPECT_TRUE(asked.load());
  EXPECT_TRUE(log.contains("Создание DXF отменено пользователем (после сбора структуры)", "info"));
  EXPECT_TRUE(outputs(".dxf").empty());
  // The stop takes effect before the KML step too, unlike the failures above, which leave a KML
  // behind.
  EXPECT_TRUE(outputs(".kml").empty());
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

TEST_F(MapTaskRun, AStructureWithoutCoordinatesFailsWithoutADxf) {
  {
    const std::lock_guard lock(mutex);
    for (auto it = files.begin(); it != files.end();) {
      // Removes the files of the network data service but keeps its index, which still lists
      // workbooks that now answer 404. The CIM export stays, so the structure is built but has no
      // coordinates. erase() returns the next element, which keeps the iterator valid.
      it = it->first.rfind("/nd/", 0) == 0 && it->first != "/nd/" ? files.erase(it) : std::next(it);
    }
  }
  test::LogCapture log;
  const auto result = CalculationService::execute("other", task(panel(false, "")));
  EXPECT_FALSE(result.success);
  // The result carries only the general failure of the module; the actual reason is found in the
  // log, at info level.
  EXPECT_EQ(result.message.rfind("Задание в модуле «Прочее» завершилось неуспешно", 0), 0u) << result.message;
  EXPECT_TRUE(log.contains("Нет координат для построения DXF", "info"));
  EXPECT_TRUE(outputs(".dxf").empty());
}

}  // namespace
}  // namespace velto
