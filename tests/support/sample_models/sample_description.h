#pragma once
// The readable description of the sample network (tests/tools/sample_models/network.yaml): its
// areas, wires, nodes, generators, lines, transformers, sections and regimes.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velto::test::sample {

struct Area {
  std::int64_t number = 0;
  std::string name;
  std::int64_t united = 0;  // darea.no for areas
};

struct Wire {
  double r_per_km = 0, x_per_km = 0, b_per_km = 0;  // Ohm/km, µS/km (capacitive, given positive)
  double i_dop = 0;                                 // A at +25 °C
  std::int64_t curve = 0;
};

using Bends = std::vector<std::pair<int, int>>;

// The contingency marks of an element: a candidate to switch off, controlled, a low-voltage node
// taken into account in repairs, and the automation numbers of its schemes.
struct Marks {
  bool disable = false, control = false, repair_consider = false;
  std::string disable_scheme, repair_scheme, double_repair_scheme;
};

// One record of the table "automation".
struct AutomationRow {
  std::int64_t n = 0;
  std::string name;
  std::int64_t sta = 0;
  std::int64_t step = 0;
  std::string action;
  std::string condition;
};

// The example workbook of combinations (help folder): one sheet, its caption row first.
struct CombinationsExample {
  std::string file;
  std::string sheet;
  std::vector<std::vector<std::string>> rows;
};

struct Node {
  std::int64_t ny = 0;
  std::string name;
  double uhom = 0;
  std::int64_t tip = 1;
  std::int64_t na = 0, npa = 0, nga = 0;
  double pn = 0, qn = 0;     // winter maximum
  double shunt_mvar = 0;     // at uhom, > 0 reactor
  int x = 0, y = 0, bar = 0;
  Marks marks;
};

struct Generator {
  std::int64_t num = 0;
  std::string name;
  std::int64_t node = 0;
  double pmin = 0, pmax = 0, qmin = 0, qmax = 0;
  double r = 0, x = 0, r0 = 0, x0 = 0;  // Ohm, for short circuits
  Marks marks;
};

struct Line {
  std::int64_t ip = 0, iq = 0, np = 0;
  std::string name;
  std::string wire;
  double km = 0;
  Bends bends;
  Marks marks;
};

struct Transformer {
  std::int64_t ip = 0, iq = 0, np = 0;
  std::string name;
  double s_mva = 0, u_hv = 0, u_lv = 0, uk_pct = 0, pk_mw = 0, p0_mw = 0, i0_pct = 0;
  bool autotransformer = false;  // else star with earthed neutral at ip, delta at iq
  Bends bends;
  Marks marks;
};

struct Section {
  std::int64_t ns = 0;
  std::string name;
  double pmax = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> lines;
  bool control = false;
};

struct Regime {
  std::string file;        // stem of the model files
  double temperature = 0;  // of the permissible currents, °C
  double load_share = 1;   // of the winter maximum
  double base_kv = 0;
  std::map<std::int64_t, double> generation;  // generator → P; absent ones are off
  std::map<std::int64_t, double> setpoints;   // generator node → vzd
  bool short_circuit = false;                 // also write the .rst model
};

// The loading trajectory of the static-stability samples (one .ut2 for every regime): the increments
// of node loads and generation and of generator powers per step, and the loading settings.
struct TrajectoryNode {
  std::int64_t ny = 0;
  double pn = 0, qn = 0, pg = 0;
};

struct Trajectory {
  std::string file;  // stem of the .ut2
  std::int64_t steps = 100;
  double step = 1, smallest_step = 0.01;
  std::vector<TrajectoryNode> nodes;
  std::map<std::int64_t, double> generators;  // Num → dP
};

struct Description {
  int year = 0;
  std::vector<Area> areas, territories, united_areas, load_groups;
  std::map<std::string, Wire> wires;
  std::map<std::int64_t, std::vector<std::pair<double, double>>> curves;  // temperature, %
  std::vector<Node> nodes;
  std::vector<Generator> generators;
  std::vector<Line> lines;
  std::vector<Transformer> transformers;
  std::vector<Section> sections;
  std::vector<Regime> regimes;
  std::vector<AutomationRow> automation;
  std::vector<std::pair<std::string, std::string>> automation_patterns;  // name, text
  CombinationsExample combinations_example;
  Trajectory trajectory;
};

// Reads the description; raises velto::ValueError naming the file and the fault.
Description read_description(const std::filesystem::path& path);

}  // namespace velto::test::sample
