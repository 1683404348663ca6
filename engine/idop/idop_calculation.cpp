/*
 * Fills the permissible current columns of the selected vetv rows. All input is first read into
 * memory: the limits and group numbers of the branches, the groups of the nodes, the temperatures
 * of the areas and the curves. One loop then settles the temperature of each selected branch, has
 * permissible_currents compute both values and writes them back. The installer puts the
 * calculation into the hooks as calc_idop.
 */
#include "engine/idop/idop_calculation.h"

#include "engine/calc/column_access.h"
#include "engine/idop/permissible_current.h"
#include "engine/workspace/calculation_hooks.h"
#include "engine/workspace/workspace.h"

#include <unordered_map>

namespace velto::engine {

namespace {

using calc::read_column;
using calc::read_column_by;

// Tc and the united area of each group number of a table (area: na → Tc, no).
struct Group {
  double tc = 0;
  std::int64_t united = 0;
};

// The key column has to be read first, because the other values are stored under keys[i]; when a
// key repeats, the last value read stays. A missing table gives an empty map, and a null `united`
// leaves that number 0.
std::unordered_map<std::int64_t, Group> read_groups(const TableStore& store, const char* table, const char* key,
                                                    const char* united) {
  std::unordered_map<std::int64_t, Group> out;
  const Table* t = store.find_table(table);
  if (!t) return out;
  std::vector<std::int64_t> keys(t->rows());
  read_column_by(*t, key, 0, [&](std::size_t i, double v) { keys[i] = static_cast<std::int64_t>(v); });
  read_column_by(*t, "Tc", 0, [&](std::size_t i, double v) { out[keys[i]].tc = v; });
  if (united)
    read_column_by(*t, united, 0, [&](std::size_t i, double v) { out[keys[i]].united = static_cast<std::int64_t>(v); });
  return out;
}

// Table rows may come in any order, since add_point sorts each curve. Without graphikIT there are
// no curves and the factors are 1.
TemperatureCurves read_curves(const TableStore& store) {
  TemperatureCurves curves;
  const Table* t = store.find_table("graphikIT");
  if (!t) return curves;
  struct Point {
    std::int64_t num = 0;
    double tc = 0, idop = 0;
  };
  std::vector<Point> points(t->rows());
  read_column(*t, "Num", points, &Point::num, std::int64_t{0});
  read_column(*t, "Tc", points, &Point::tc, 0.0);
  read_column(*t, "Idop", points, &Point::idop, 0.0);
  for (const auto& p : points) curves.add_point(p.num, p.tc, p.idop);
  return curves;
}

// The input taken from one vetv row. na or npa of 0 means not set and is looked up at the ip node.
struct BranchRow {
  BranchCurrentLimits limits;
  double tc = 0;
  std::int64_t ip = 0, na = 0, npa = 0;
};

// 0 stands for not set, so an unknown group lets the next temperature in the priority list apply.
double lookup_tc(const std::unordered_map<std::int64_t, Group>& groups, std::int64_t key) {
  const auto it = groups.find(key);
  return it == groups.end() ? 0.0 : it->second.tc;
}

}  // namespace

void calculate_permissible_currents(Workspace& workspace, double temperature, double emergency_pct,
                                    const std::string& selection) {
  auto& store = workspace.store();
  Table& vetv = store.table("vetv");
  const auto selected = workspace.select_rows(vetv, selection);
  if (selected.empty()) return;

  // Sized for the whole table, not the selection, because the selected values are vetv row numbers
  // and index it directly.
  std::vector<BranchRow> rows(vetv.rows());
  read_column_by(vetv, "i_dop", 0, [&](std::size_t i, double v) { rows[i].limits.i_dop = v; });
  read_column_by(vetv, "i_dop_av", 0, [&](std::size_t i, double v) { rows[i].limits.i_dop_av = v; });
  read_column_by(vetv, "i_dop_ob", 0, [&](std::size_t i, double v) { rows[i].limits.i_dop_ob = v; });
  read_column_by(vetv, "i_dop_ob_av", 0, [&](std::size_t i, double v) { rows[i].limits.i_dop_ob_av = v; });
  read_column_by(vetv, "n_it", 0, [&](std::size_t i, double v) { rows[i].limits.n_it = static_cast<std::int64_t>(v); });
  read_column_by(vetv, "n_it_av", 0,
                 [&](std::size_t i, double v) { rows[i].limits.n_it_av = static_cast<std::int64_t>(v); });
  read_column(vetv, "Tc", rows, &BranchRow::tc, 0.0);
  read_column(vetv, "ip", rows, &BranchRow::ip, std::int64_t{0});
  read_column(vetv, "na", rows, &BranchRow::na, std::int64_t{0});
  read_column(vetv, "npa", rows, &BranchRow::npa, std::int64_t{0});

  // A branch without its own area or territory takes those of its ip node.
  std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> node_groups;
  if (const Table* nodes = store.find_table("node")) {
    std::vector<std::int64_t> ny(nodes->rows());
    read_column_by(*nodes, "ny", 0, [&](std::size_t i, double v) { ny[i] = static_cast<std::int64_t>(v); });
    read_column_by(*nodes, "na", 0, [&](std::size_t i, double v) { node_groups[ny[i]].first = static_cast<std::int64_t>(v); });
    read_column_by(*nodes, "npa", 0,
                   [&](std::size_t i, double v) { node_groups[ny[i]].second = static_cast<std::int64_t>(v); });
  }
  const auto areas = read_groups(store, "area", "na", "no");
  const auto territories = read_groups(store, "area2", "npa", nullptr);
  const auto united = read_groups(store, "darea", "no", nullptr);
  const auto curves = read_curves(store);

  // A negative index means the column is absent; the other result is still written.
  const int base_column = vetv.find("i_dop_r");
  const int emergency_column = vetv.find("i_dop_r_av");
  for (const auto r : selected) {
    const auto& row = rows[r];
    std::int64_t na = row.na;
    std::int64_t npa = row.npa;
    if (const auto it = node_groups.find(row.ip); it != node_groups.end()) {
      // The two numbers fall back separately: a branch with na 0 and npa 4 takes the node's area
      // but keeps territory 4.
      if (na == 0) na = it->second.first;
      if (npa == 0) npa = it->second.second;
    }
    const auto area = areas.find(na);
    const double area_tc = area == areas.end() ? 0.0 : area->second.tc;
    // The united area is reached only through the area row, so a branch whose area is unknown has
    // no united temperature either.
    const double united_tc = area == areas.end() ? 0.0 : lookup_tc(united, area->second.united);
    // With branch and area at 0, territory at 30 and united area at 25 the result is 30; with all
    // four at 0 it is the temperature passed in.
    const double t = calculation_temperature(row.tc, area_tc, lookup_tc(territories, npa), united_tc, temperature);
    const auto result = permissible_currents(row.limits, curves, t, emergency_pct);
    if (base_column >= 0) vetv.set(base_column, r, Value(result.i_dop_r));
    if (emergency_column >= 0) vetv.set(emergency_column, r, Value(result.i_dop_r_av));
  }
}

void install_idop_calculation(CalculationHooks& hooks) { hooks.calc_idop = calculate_permissible_currents; }

}  // namespace velto::engine
