// The grid structure of one region from generated sources: 5,000 CIM rows, 5,000 portal-TP rows and
// 3,000 OSM rows, built, tied and sorted; and a pre-built structure of 20,000 objects read back.
// Run by hand: build/bench/bench_grid_structure.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/log/log.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/sources/source_reader.h"
#include "domain/grid/structure_builder.h"
#include "support/grid_sources.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;

// Names made from numbers by word() fill three source files, written once by sources(), and the
// number ranges decide which objects share a name across them. One benchmark times reading the
// files. Another reads them beforehand and times building, tying and sorting the structure. The
// last one needs no source files: it assembles a linked structure in memory, saves it and times
// loading it back.
const std::string kRegion = "Томская область";
// word() takes n % 20 as an index, so this table must keep its 20 entries.
const char* kSyllables[] = {"ка", "ро", "ми", "лес", "но", "ва", "ти", "зор", "гра", "дин",
                            "бе", "ль", "ос", "тур", "ям", "ше", "ку", "раз", "ма", "ник"};
const char* kVoltages[] = {"6", "10", "35", "110", "220", "500"};

// A made-up word for a number: four syllables, distinct for every number below 160,000.
std::string word(int n) {
  std::string out = "Г";
  // The number is written in base 20 with the lowest digit first: 21 gives the digits 1, 1, 0, 0
  // and so \"Гророкака\". It must not be negative, or the index would fall outside the table.
  for (int i = 0; i < 4; ++i) {
    out += kSyllables[n % 20];
    n /= 20;
  }
  return out;
}

const std::filesystem::path& folder() {
  // The folder is static, so the files stay in place for all the benchmarks and are removed when
  // the program exits.
  static test::TempDir dir("velto-bench-grid");
  return dir.path();
}

struct Sources {
  std::filesystem::path cim = folder() / "cim.csv";
  std::filesystem::path portal = folder() / "portal.xlsx";
  std::filesystem::path osm = folder() / "osm.xlsx";
};

const Sources& sources() {
  static const Sources files = [] {
    Sources s;
    std::vector<test::CimRow> cim;
    for (int i = 0; i < 3000; ++i) {
      const std::string u = kVoltages[i % 6];
      cim.push_back({kRegion, "Подстанция", "ПС " + u + " кВ " + word(i), "S" + std::to_string(i), u, u, "", "", ""});
    }
    // Station words start at 10000, clear of the 0 to 2999 used for substations.
    for (int i = 0; i < 500; ++i) {
      cim.push_back({kRegion, "Станция", word(10000 + i) + " ТЭЦ", "G" + std::to_string(i), "110", "110", "50", "", ""});
    }
    for (int i = 0; i < 1500; ++i) {
      // Both ends are numbers of substations made above. They differ by 6i + 1 before the
      // remainder, which is odd while 3000 is even, so no line joins a substation to itself.
      const int a = (i * 7) % 3000;
      const int b = (i * 13 + 1) % 3000;
      // The voltage follows the first end only. For i = 1 the ends are 7 and 14: the line and
      // substation 7 get 10 kV, while substation 14 has 35 kV.
      const std::string u = kVoltages[a % 6];
      cim.push_back({kRegion, "ЛЭП", "ВЛ " + u + " кВ " + word(a) + " - " + word(b), "L" + std::to_string(i), u, "", "",
                     "", ""});
    }
    test::write_cim_csv(s.cim, cim);
    std::vector<test::PortalRow> portal;
    for (int i = 0; i < 5000; ++i) {
      // Even rows reuse the words 0 to 2499 of CIM substations. Odd rows use 20001 to 24999, which
      // no other source has.
      const int n = i % 2 == 0 ? i / 2 : 20000 + i;  // every other one has a CIM twin
      portal.push_back({"ПС " + word(n), "84." + std::to_string(1000 + i % 9000) + " 56.5", kRegion});
    }
    test::write_portal_workbook(s.portal, portal);
    std::vector<test::OsmRow> osm;
    // Each pass adds a line and a substation, 3,000 rows in all. Their words start at 40000, so
    // none repeats a CIM or portal name. Voltages are in volts here, against kilovolts in the CIM
    // rows.
    for (int i = 0; i < 1500; ++i) {
      osm.push_back({"ЛЭП", "ВЛ " + word(40000 + i) + " - " + word(50000 + i), "110000", "[ power == line ]", "",
                     "56.1, 84.2; 56.2, 84.3", kRegion});
      osm.push_back({"Подстанция", "ПС " + word(60000 + i), "110000;10000", "", "", "56.2, 84.3", kRegion});
    }
    test::write_osm_workbook(s.osm, osm);
    return s;
  }();
  return files;
}

void BM_BuildTieSort(benchmark::State& state) {
  spdlog::set_level(spdlog::level::warn);
  const Sources& s = sources();
  // The readers are made before the loop, which leaves file reading to BM_ReadSources.
  const grid::Cim cim(s.cim, {kRegion});
  const grid::PortalTp portal(s.portal, {kRegion});
  const grid::OsmParsing osm(s.osm, {kRegion});
  for (auto _ : state) {
    // The structure is built anew on each pass because the steps below change it. Tying comes
    // after all three sources are in, so that it covers the objects of each.
    grid::Structure structure = grid::BuilderStructure::build_from_cim_rows(cim, false);
    grid::BuilderStructure::add_from_portal_tp_rows(structure, portal, false);
    grid::BuilderStructure::add_from_osm_rows(structure, osm, false);
    grid::BuilderStructure::tie_all_objects(structure, false);
    structure.sort();
    benchmark::DoNotOptimize(structure.power_lines.size());
  }
}
BENCHMARK(BM_BuildTieSort)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadSources(benchmark::State& state) {
  const Sources& s = sources();
  for (auto _ : state) {
    const grid::Cim cim(s.cim, {kRegion});
    const grid::PortalTp portal(s.portal, {kRegion});
    const grid::OsmParsing osm(s.osm, {kRegion});
    benchmark::DoNotOptimize(cim.gen_row().size() + portal.gen_row().size() + osm.gen_row().size());
  }
}
BENCHMARK(BM_ReadSources)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadPrebuilt(benchmark::State& state) {
  spdlog::set_level(spdlog::level::warn);
  grid::Structure structure;
  for (int i = 0; i < 20000; ++i) {
    grid::ObjectArgs args;
    args.print_ = false;
    args.id = "O" + std::to_string(i);
    // One object in four is a line, giving 5,000 lines and 15,000 substations.
    if (i % 4 == 0) {
      args.type_ = "ЛЭП";
      args.name = "ВЛ 110 кВ " + word(i) + " - " + word(i + 1);
      auto line = std::make_unique<grid::PowerLines>(args);
      line->all_geo.emplace_back(std::vector<grid::LatLon>{{56.1, 84.2}, {56.2, 84.3}}, grid::RegionFields{kRegion});
      structure.append(std::move(line));
    } else {
      args.type_ = "Подстанция";
      args.name = "ПС 110 кВ " + word(i);
      auto point = std::make_unique<grid::Substation>(args);
      // The coordinate order differs from the line points above: here 84.5 comes first, there 56.1
      // does.
      point->geo.emplace(84.5, 56.5, grid::RegionFields{kRegion});
      structure.append(std::move(point));
    }
  }
  // Links are set once all objects are in place. There are fewer lines than substations, so index
  // i is valid in both lists. The links are plain pointers in both directions, while the structure
  // owns the objects.
  for (std::size_t i = 0; i < structure.power_lines.size(); ++i) {
    structure.power_lines[i]->adjacent_object[0] = structure.substations[i].get();
    structure.substations[i]->u_adjacent_object[110].push_back(structure.power_lines[i].get());
  }
  grid::save_prebuilt(structure, kRegion, folder());
  for (auto _ : state) {
    auto loaded = grid::load_prebuilt(kRegion, folder());
    // An empty result or a lost object is reported as an error, so a fast but incomplete load does
    // not pass as a good time.
    if (!loaded || loaded->get_objects().size() != 20000) state.SkipWithError("not read back");
  }
}
BENCHMARK(BM_LoadPrebuilt)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
