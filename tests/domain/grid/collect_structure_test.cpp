#include "domain/grid/collect_structure.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/structure_file.h"
#include "network_data_fixture.h"
#include "support/grid_sources.h"
#include "support/local_tls.h"
#include "support/log_capture.h"

namespace velto::grid {
namespace {

namespace stdfs = std::filesystem;
using Json = nlohmann::json;

const std::string kTomskRegion = "Томская область";
// "osm_Томская область.xlsx" and "structure_томская.json.gz" as the client asks for them.
const std::string kOsmTarget =
    "/nd/osm/osm_%D0%A2%D0%BE%D0%BC%D1%81%D0%BA%D0%B0%D1%8F%20%D0%BE%D0%B1%D0%BB%D0%B0%D1%81%D1%82%D1%8C.xlsx";
const std::string kPrebuiltTarget =
    "/nd/network_structures/structure_%D1%82%D0%BE%D0%BC%D1%81%D0%BA%D0%B0%D1%8F.json.gz";

std::vector<velto::test::CimRow> cim_rows() {
  return {{kTomskRegion, "ЛЭП", "ВЛ 110 кВ Южная - Северная", "L1", "110", "", "", "", ""},
          {kTomskRegion, "Подстанция", "ПС 110/10 Южная", "S1", "110", "110, 10", "", "", ""},
          {kTomskRegion, "Подстанция", "ПС 110 кВ Северная", "S2", "110", "110", "", "", ""},
          {kTomskRegion, "Станция", "Томская ТЭЦ-3", "G1", "110", "110", "140", "", ""},
          {"Омская область", "Подстанция", "ПС 110 кВ Омская", "S9", "110", "110", "", "", ""}};
}

class CollectTest : public test_support::NetworkDataTest {
 protected:
  velto::test::TempDir sources{"velto-grid-sources"};
  std::unique_ptr<NetworkDataClient> client = make_client();

  std::string workbook_bytes(const std::string& name) { return velto::test::read_file(sources / name); }

  // The service with every source of the region; the pre-built file only when asked.
  void serve_sources() {
    serve("/cim/export.csv", velto::test::cim_csv_text(cim_rows()));
    velto::test::write_portal_workbook(sources / "portal.xlsx",
                                       {{"ПС Южная", "84.95 56.45", kTomskRegion, "Южный РЭС"},
                                        {"ПС 110 кВ Новая", "85.1 56.6", kTomskRegion}});
    velto::test::write_energy_base_workbook(sources / "gen.xlsx", {{"Томская ТЭЦ-3", "ТЭЦ", 84.9, 56.4, kTomskRegion}});
    velto::test::write_energy_base_workbook(sources / "sub.xlsx", {{"ПС Северная", "", 85.0, 56.5, kTomskRegion}});
    velto::test::write_osm_workbook(
        sources / "osm.xlsx",
        {{"ЛЭП", "ВЛ 110 кВ Южная - Северная", "110000", "[ power == line ]", "", "56.45, 84.95; 56.5, 85.0", kTomskRegion}});
    serve("/nd/portal_tp/portal.xlsx", workbook_bytes("portal.xlsx"));
    serve("/nd/energy_base/gen/gen.xlsx", workbook_bytes("gen.xlsx"));
    serve("/nd/energy_base/sub/sub.xlsx", workbook_bytes("sub.xlsx"));
    serve(kOsmTarget, workbook_bytes("osm.xlsx"));
    serve("/nd/",
          Json{{"categories",
                {{"portal_tp", {{"files", {{{"name", "portal.xlsx"}}}}}},
                 {"energy_base/gen", {{"files", {{{"name", "gen.xlsx"}}}}}},
                 {"energy_base/sub", {{"files", {{{"name", "sub.xlsx"}}}}}},
                 {"network_structures", {{"files", {{{"name", "structure_томская.json.gz"}}}}}}}}}
              .dump(),
          200, "application/json");
  }

  CollectOptions quiet(bool use_prebuilt = true, bool ensure_download = true) {
    CollectOptions options;
    options.print_ = false;
    options.use_prebuilt = use_prebuilt;
    options.ensure_download = ensure_download;
    return options;
  }
};

void expect_same(const Structure& a, const Structure& b) {
  ASSERT_EQ(a.power_lines.size(), b.power_lines.size());
  ASSERT_EQ(a.stations.size(), b.stations.size());
  ASSERT_EQ(a.substations.size(), b.substations.size());
  const auto ids = [](const Structure& s) {
    std::vector<std::string> out;
    for (const auto* object : s.get_objects()) out.push_back(object->id);
    return out;
  };
  EXPECT_EQ(ids(a), ids(b));
  for (std::size_t i = 0; i < a.power_lines.size(); ++i) {
    const auto& la = a.power_lines[i]->adjacent_object;
    const auto& lb = b.power_lines[i]->adjacent_object;
    ASSERT_EQ(la.size(), lb.size());
    for (std::size_t slot = 0; slot < la.size(); ++slot) {
      EXPECT_EQ(la[slot] ? la[slot]->id : "", lb[slot] ? lb[slot]->id : "") << "slot " << slot;
    }
  }
  for (std::size_t i = 0; i < a.substations.size(); ++i) {
    const auto& ta = a.substations[i]->u_adjacent_object;
    const auto& tb = b.substations[i]->u_adjacent_object;
    ASSERT_EQ(ta.size(), tb.size());
    for (const auto& [u, lines] : ta) {
      ASSERT_EQ(lines.size(), tb.at(u).size());
      for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k]->id, tb.at(u)[k]->id);
    }
  }
}

TEST_F(CollectTest, BuildsFromTheSourcesAndRoundTripsAsPrebuilt) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  serve_sources();
  const Structure built = collect_structure(std::vector<std::string>{kTomskRegion}, quiet(false), *client);
  ASSERT_EQ(built.substations.size(), 3u);
  const Substation* south = nullptr;
  for (const auto& s : built.substations) {
    if (s->id == "S1") south = s.get();
  }
  ASSERT_NE(south, nullptr);
  EXPECT_EQ(south->source, (std::vector<std::string>{"cim_co", "portal_tp"}));
  EXPECT_EQ(south->geo->lon, 84.95);
  EXPECT_EQ(south->geo->RES, "Южный РЭС");
  // Lines that share a region stay apart: the OSM piece is a line of its own.
  ASSERT_EQ(built.power_lines.size(), 2u);
  const PowerLines& line = *built.power_lines[0];
  EXPECT_EQ(line.source, (std::vector<std::string>{"cim_co"}));
  EXPECT_EQ(built.power_lines[1]->source, (std::vector<std::string>{"osm"}));
  ASSERT_GE(line.adjacent_object.size(), 2u);
  ASSERT_NE(line.adjacent_object[0], nullptr);
  ASSERT_NE(line.adjacent_object[1], nullptr);
  EXPECT_EQ(line.adjacent_object[0]->id, "S1");
  EXPECT_EQ(line.adjacent_object[1]->id, "S2");
  EXPECT_EQ(built.stations[0]->source, (std::vector<std::string>{"cim_co", "energy_base"}));

  const stdfs::path written = save_prebuilt(built, kTomskRegion, sources.path());
  const auto back = load_prebuilt(kTomskRegion, sources.path());
  ASSERT_TRUE(back);
  expect_same(built, *back);

  // Served as the pre-built file, it is what a single-region collection returns.
  serve(kPrebuiltTarget, velto::test::read_file(written));
  const Structure prebuilt = collect_structure(std::vector<std::string>{kTomskRegion}, quiet(), *client);
  expect_same(built, prebuilt);
  EXPECT_TRUE(requested(kPrebuiltTarget));
  EXPECT_TRUE(stdfs::exists(data / "pre_built_network_structures" / "structure_томская.json.gz"));
}

TEST_F(CollectTest, LocalOnlyMakesNoRequestAndNeedsTheCimFile) {
  serve_sources();
  velto::test::LogCapture log;
  try {
    collect_structure(std::vector<std::string>{kTomskRegion}, quiet(true, false), *client);
    FAIL();
  } catch (const FileNotFoundError& error) {
    const std::string text = error.what();
    EXPECT_EQ(text.rfind("Не найден CSV в папке network_data/cim_co.\nПуть: ", 0), 0u);
    EXPECT_NE(text.find(stdfs::absolute(data / "cim_co").string()), std::string::npos);
    EXPECT_NE(text.find("(127.0.0.1)."), std::string::npos);
  }
  EXPECT_EQ(requests(), 0u);
  EXPECT_TRUE(log.contains("Pre-built не найдена для Томская область"));
}

TEST_F(CollectTest, MissingWorkbooksSkipTheirSourceAndBadRegionsFail) {
  velto::test::write_cim_csv(data / "cim_co/cim.csv", cim_rows());
  velto::test::LogCapture log;
  const Structure structure = collect_structure(std::vector<std::string>{kTomskRegion}, quiet(true, false), *client);
  EXPECT_EQ(structure.substations.size(), 2u);
  EXPECT_TRUE(log.contains("Не найден файл .xlsx в папке " + (data / "portal_tp").string() + ": источник пропущен",
                           "warning"));
  EXPECT_TRUE(log.contains("Не найден файл .xlsx в папке " + (data / "energy_base/sub").string(), "warning"));

  EXPECT_THROW(collect_structure(std::vector<std::string>{"../Томская область"}, quiet(), *client), ValueError);
  EXPECT_THROW(collect_structure(std::nullopt, quiet(true, false), *client), ValueError);
  try {
    collect_structure(std::vector<std::string>{}, quiet(true, false), *client);
    FAIL();
  } catch (const ValueError& error) {
    EXPECT_STREQ(error.what(), "Не указаны регионы для фильтрации");
  }
  EXPECT_EQ(requests(), 0u);
}

TEST_F(CollectTest, TwoRegionsNeverUsePrebuiltFiles) {
  serve_sources();
  std::vector<velto::test::CimRow> rows = cim_rows();
  velto::test::write_cim_csv(data / "cim_co/cim.csv", rows);
  const Structure structure =
      collect_structure(std::vector<std::string>{kTomskRegion, "Омская область"}, quiet(true, false), *client);
  EXPECT_EQ(structure.substations.size(), 3u);
  EXPECT_FALSE(requested(kPrebuiltTarget));
}

}  // namespace
}  // namespace velto::grid
